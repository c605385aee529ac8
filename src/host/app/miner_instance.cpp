#include "host/app/miner_instance.h"

#include "host/app/tools_library.h"

namespace zuro::host {

Miner& miner_instance() {
  static Miner* const miner = new Miner(tools_library(), &on_job_message);
  return *miner;
}

void on_job_message(const void* message, uint32_t length) { miner_instance().on_job_message(message, length); }

}  // namespace zuro::host
