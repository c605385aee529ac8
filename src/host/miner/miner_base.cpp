#include "host/miner/miner_base.h"

#include <cstdio>

#include "host/config/config.h"
#include "host/key/public_key_decoding.h"
#include "host/library/version_handshake.h"
#include "host/meter/rate_reports.h"
#include "host/miner/report_schedule.h"
#include "host/platform/clock.h"

namespace zuro::host {

MinerBase::MinerBase(const PoolLibrary& library, PoolJobCallback job_callback)
    : library_(library), job_callback_(job_callback), intake_(library.set, [this] { return speed_for_log(); }) {}

bool MinerBase::init() {
  if (!pool_handshake(library_, job_callback_, subscription_flag(), stdout)) return false;
  publicKeyPem_ = decode_public_key();
  return true;
}

void MinerBase::report_hash_rate() { host::report_hash_rate(library_.set, speed_for_report()); }

void MinerBase::report_ratios() {
  host::report_ratios(library_.set, speed_numerator(), speed_for_report(), speed_denominator());
}

void MinerBase::supervise(ReportSchedule& schedule, int64_t now_seconds) {
  if (schedule.due(now_seconds)) report_hash_rate();
  report_ratios();
  tick();
}

void MinerBase::run_loop() {
  const bool proxy = !config_string(library_, "url.proxy").empty();
  ReportSchedule schedule(proxy, wall_seconds());
  for (;;) {
    sleep_ms(1000);
    supervise(schedule, wall_seconds());
  }
}

}  // namespace zuro::host
