#include "submit_record.h"

namespace zuro::pool {

namespace {

// Reads little-endian fields without ever passing the end of the bytes.
class Reader {
 public:
  Reader(const uint8_t* bytes, uint64_t size) : bytes_(bytes), size_(size) {}

  bool read(uint64_t& value, int width) {
    if (size_ - position_ < static_cast<uint64_t>(width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) value |= uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += width;
    return true;
  }

  bool take(uint64_t count, const uint8_t*& start) {
    if (size_ - position_ < count) return false;
    start = bytes_ + position_;
    position_ += count;
    return true;
  }

 private:
  const uint8_t* bytes_;
  uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace

std::optional<SubmitRecord> parse_submit_record(const uint8_t* bytes, uint64_t size) {
  if (bytes == nullptr) return std::nullopt;
  Reader reader(bytes, size);
  uint64_t magic = 0, one = 0, job_id = 0, encrypted_size = 0, target = 0, name_size = 0;
  const uint8_t* encrypted = nullptr;
  const uint8_t* name = nullptr;
  if (!reader.read(magic, 4) || magic != kSubmitRecordMagic || !reader.read(one, 4) || one != 1 ||
      !reader.read(job_id, 4) || !reader.read(encrypted_size, 4) || !reader.take(encrypted_size, encrypted) ||
      !reader.read(target, 8) || !reader.read(name_size, 4) || !reader.take(name_size, name)) {
    return std::nullopt;
  }
  SubmitRecord record;
  record.job_id = static_cast<uint32_t>(job_id);
  record.encrypted_solution.assign(encrypted, encrypted + encrypted_size);
  record.target = target;
  record.miner_name.assign(reinterpret_cast<const char*>(name), name_size);
  return record;
}

}  // namespace zuro::pool
