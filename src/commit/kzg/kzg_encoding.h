// Byte forms of KZG commitments and proofs. The compressed commitment is what a solution
// carries and what the proof target hashes; the uncompressed one feeds the challenge-point
// hash; a proof is its compressed witness, a presence byte and the optional hiding value.
// Readers validate every point they accept, so what reaches the pairing check lies in the
// prime-order group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/byte_cursor.h"
#include "base/io_error.h"
#include "base/result.h"
#include "base/serialization_error.h"
#include "commit/kzg/kzg_commitment.h"

namespace zuro {

inline constexpr std::string_view kCouldNotSerializeCommitment = "could not serialize KZGCommitment";
inline constexpr std::string_view kCouldNotDeserializeCommitment = "could not deserialize KZGCommitment";
inline constexpr std::string_view kCouldNotSerializeProof = "could not serialize KZG proof";
inline constexpr std::string_view kCouldNotDeserializeProof = "could not deserialize KZG proof";
// The reason a presence byte of 2 or more is refused with (replaced by the proof error).
inline constexpr std::string_view kFromBytesReadFailed = "FromBytes::read failed";

inline constexpr std::size_t kKZGProofSize = 49;
inline constexpr std::size_t kKZGProofWithHidingSize = 81;

// Appends the 48-byte compressed form of p: x with the larger-root flag, or 47 zero bytes
// and 0x40 for the point at infinity.
Result<void, SerializationError> append_g1_compressed(const G1Affine& p, std::vector<uint8_t>& out);

// The 48-byte compressed form in a new vector; failures read "could not serialize KZGCommitment".
Result<std::vector<uint8_t>, IoError> kzg_commitment_to_bytes(const KZGCommitment& c);

// Appends the 48-byte compressed form; failures read "could not serialize KZGCommitment".
Result<void, IoError> write_kzg_commitment(const KZGCommitment& c, std::vector<uint8_t>& writer);

// Appends the 96-byte form: x, then y as stored (so infinity is x = 0, y = 1) with 0x40
// on the last byte for the point at infinity.
Result<void, SerializationError> kzg_commitment_to_bytes_uncompressed(const KZGCommitment& c,
                                                                      std::vector<uint8_t>& out);

// 48 bytes, compressed and fully validated. Every failure is the one error "could not
// deserialize KZGCommitment"; the reason is dropped.
Result<KZGCommitment, IoError> read_kzg_commitment(ByteCursor& cursor);

// w compressed, the presence byte, then the hiding value when present. Failures read
// "could not serialize KZG proof".
Result<void, IoError> write_kzg_proof(const KZGProof& proof, std::vector<uint8_t>& writer);

// Reads what write_kzg_proof writes, leaving later bytes unread. Every failure is the one
// error "could not deserialize KZG proof".
Result<KZGProof, IoError> read_kzg_proof(ByteCursor& cursor);

// The proof reader with the reason of a failure kept: the point reader's error, "failed to
// fill whole buffer", "FromBytes::read failed", UnexpectedFlags or "Invalid field element".
Result<KZGProof, SerializationError> read_kzg_proof_with_reason(ByteCursor& cursor);

}  // namespace zuro
