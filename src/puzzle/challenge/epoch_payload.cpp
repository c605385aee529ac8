#include "puzzle/challenge/epoch_payload.h"

#include <array>
#include <string>

#include "base/byte_cursor.h"
#include "base/le_bytes.h"
#include "curve/edwards_recovery.h"
#include "field/fr_encoding.h"
#include "puzzle/challenge/product_domain.h"
#include "puzzle/hex_text.h"

namespace zuro {

namespace {

Result<uint32_t, IoError> read_u32_le(ByteCursor& cursor) {
  std::array<uint8_t, 4> bytes{};
  if (auto r = cursor.read_exact(bytes); !r) return Err{std::move(r).error()};
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

Result<EpochPayload, IoError> read_epoch_challenge(std::span<const uint8_t> bytes) {
  ByteCursor cursor(bytes);
  auto epoch_number = read_u32_le(cursor);
  if (!epoch_number) return Err{std::move(epoch_number).error()};
  auto block_hash = read_fr(cursor);
  if (!block_hash) return Err{std::move(block_hash).error()};
  auto degree = read_u32_le(cursor);
  if (!degree) return Err{std::move(degree).error()};

  // The cheap refusals first, with their own texts; then the bound that keeps an untrusted
  // degree from costing billions of hashes.
  if (auto domain = product_domain(degree.value()); !domain) return Err{io_error_other(domain.error().message)};
  if (degree.value() > kMaxPayloadDegree) {
    return Err{io_error_other("Degree " + std::to_string(degree.value()) + " is above the largest supported degree " +
                              std::to_string(kMaxPayloadDegree))};
  }
  auto challenge = new_epoch_challenge(epoch_number.value(), block_hash.value(), degree.value());
  if (!challenge) return Err{io_error_other(challenge.error().message)};

  auto x = read_fr(cursor);
  if (!x) return Err{std::move(x).error()};
  auto address = edwards_point_from_x_coordinate(x.value());
  if (!address) return Err{io_error_other(address.error().message)};
  return EpochPayload{std::move(challenge).value(), address.value()};
}

Result<EpochPayload, PuzzleError> decode_epoch_hex(std::string_view text) {
  auto bytes = hex_to_bytes(text);
  if (!bytes) return Err{std::move(bytes).error()};
  auto payload = read_epoch_challenge(bytes.value());
  if (!payload) return Err{puzzle_error_from_io(payload.error())};
  return std::move(payload).value();
}

}  // namespace zuro
