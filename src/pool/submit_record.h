// The submission record the miner sends with Set kind 2.
#ifndef ZURO_POOL_SUBMIT_RECORD_H
#define ZURO_POOL_SUBMIT_RECORD_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuro::pool {

inline constexpr uint32_t kSubmitRecordMagic = 0x10101010;

struct SubmitRecord {
  uint32_t job_id = 0;
  std::vector<uint8_t> encrypted_solution;
  uint64_t target = 0;
  std::string miner_name;
};

// magic, 1, jobId, L1, L1 encrypted bytes, target, L2, L2 name bytes (little-endian, packed).
// Nothing when the bytes are not such a record; bytes after the name are ignored.
std::optional<SubmitRecord> parse_submit_record(const uint8_t* bytes, uint64_t size);

}  // namespace zuro::pool

#endif  // ZURO_POOL_SUBMIT_RECORD_H
