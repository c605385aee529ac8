// The miner program: initialises the miner, then supervises it until the process is killed.
#include "host/app/miner_instance.h"

int main() {
  zuro::host::Miner& miner = zuro::host::miner_instance();
  miner.init();
  miner.run_loop();
}
