#include "commit/kzg/kzg_encoding.h"

#include <array>
#include <utility>

#include "curve/g1_encoding.h"
#include "curve/point_switches.h"
#include "field/fr_encoding.h"
#include "field/point_flags.h"

namespace zuro {

namespace {

template <std::size_t N>
void append(const std::array<uint8_t, N>& bytes, std::vector<uint8_t>& out) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The hiding value: 32 bytes whose top bit must be clear, then a value below r.
Result<Fr, SerializationError> read_hiding_value(ByteCursor& cursor) {
  std::array<uint8_t, kFrByteSize> bytes{};
  if (auto r = cursor.read_exact(bytes); !r) return Err{serialization_error_from_io(std::move(r).error())};
  if (bytes[kFrByteSize - 1] & kLargerYBit) return Err{SerializationError::unexpected_flags()};
  ByteCursor value(bytes);
  auto fr = read_fr(value);
  if (!fr) return Err{serialization_error_from_io(std::move(fr).error())};
  return fr.value();
}

}  // namespace

Result<void, SerializationError> append_g1_compressed(const G1Affine& p, std::vector<uint8_t>& out) {
  append(write_g1_compressed(p), out);
  return {};
}

Result<std::vector<uint8_t>, IoError> kzg_commitment_to_bytes(const KZGCommitment& c) {
  std::vector<uint8_t> out;
  out.reserve(kG1CompressedSize);
  if (auto r = write_kzg_commitment(c, out); !r) return Err{std::move(r).error()};
  return out;
}

Result<void, IoError> write_kzg_commitment(const KZGCommitment& c, std::vector<uint8_t>& writer) {
  if (!append_g1_compressed(c.point, writer)) return Err{io_error_other(kCouldNotSerializeCommitment)};
  return {};
}

Result<void, SerializationError> kzg_commitment_to_bytes_uncompressed(const KZGCommitment& c,
                                                                      std::vector<uint8_t>& out) {
  append(write_g1_uncompressed(c.point), out);
  return {};
}

Result<KZGCommitment, IoError> read_kzg_commitment(ByteCursor& cursor) {
  auto p = read_g1_affine(cursor, Compress::Yes, Validate::Yes);
  if (!p) return Err{io_error_other(kCouldNotDeserializeCommitment)};
  return KZGCommitment{p.value()};
}

Result<void, IoError> write_kzg_proof(const KZGProof& proof, std::vector<uint8_t>& writer) {
  const auto failed = [] { return Err{io_error_other(kCouldNotSerializeProof)}; };
  if (!append_g1_compressed(proof.w, writer)) return failed();
  writer.push_back(proof.hiding_value ? 1 : 0);
  if (proof.hiding_value && !write_fr(*proof.hiding_value, writer)) return failed();
  return {};
}

Result<KZGProof, SerializationError> read_kzg_proof_with_reason(ByteCursor& cursor) {
  auto w = read_g1_affine(cursor, Compress::Yes, Validate::Yes);
  if (!w) return Err{std::move(w).error()};
  std::array<uint8_t, 1> presence{};
  if (auto r = cursor.read_exact(presence); !r) return Err{serialization_error_from_io(std::move(r).error())};
  if (presence[0] >= 2) return Err{serialization_error_from_io(io_error_other(kFromBytesReadFailed))};
  KZGProof proof{w.value(), std::nullopt};
  if (presence[0] == 1) {
    auto u = read_hiding_value(cursor);
    if (!u) return Err{std::move(u).error()};
    proof.hiding_value = u.value();
  }
  return proof;
}

Result<KZGProof, IoError> read_kzg_proof(ByteCursor& cursor) {
  auto proof = read_kzg_proof_with_reason(cursor);
  if (!proof) return Err{io_error_other(kCouldNotDeserializeProof)};
  return std::move(proof).value();
}

}  // namespace zuro
