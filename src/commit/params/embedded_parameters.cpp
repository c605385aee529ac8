#include "commit/params/embedded_parameters.h"

#include <array>

// Bounds of each embedded blob, defined by embedded_parameters.S.
#define ZURO_EMBEDDED_BLOB(symbol) extern "C" const uint8_t symbol##_begin[], symbol##_end[];
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_g)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_g)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_times_gamma_g)
ZURO_EMBEDDED_BLOB(zuro_srs_negative_powers_of_beta_h)
ZURO_EMBEDDED_BLOB(zuro_srs_beta_h)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_g_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_g_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_times_gamma_g_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_negative_powers_of_beta_h_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_beta_h_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_16_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_17_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_18_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_19_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_20_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_21_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_22_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_23_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_24_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_25_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_26_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_27_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_powers_of_beta_28_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_16_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_17_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_18_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_19_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_20_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_21_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_22_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_23_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_24_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_25_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_26_metadata)
ZURO_EMBEDDED_BLOB(zuro_srs_shifted_powers_of_beta_27_metadata)
#undef ZURO_EMBEDDED_BLOB

namespace zuro {

namespace {

struct Blob {
  const uint8_t* begin;
  const uint8_t* end;
};

std::string_view text_of(const Blob& blob) {
  return {reinterpret_cast<const char*>(blob.begin), static_cast<std::size_t>(blob.end - blob.begin)};
}

// In the order of CompiledInParameter.
constexpr std::array<Blob, kCompiledInParameterCount> kItems{{
    {zuro_srs_powers_of_beta_g_begin, zuro_srs_powers_of_beta_g_end},
    {zuro_srs_shifted_powers_of_beta_g_begin, zuro_srs_shifted_powers_of_beta_g_end},
    {zuro_srs_powers_of_beta_times_gamma_g_begin, zuro_srs_powers_of_beta_times_gamma_g_end},
    {zuro_srs_negative_powers_of_beta_h_begin, zuro_srs_negative_powers_of_beta_h_end},
    {zuro_srs_beta_h_begin, zuro_srs_beta_h_end},
}};
constexpr std::array<Blob, kCompiledInParameterCount> kItemMetadata{{
    {zuro_srs_powers_of_beta_g_metadata_begin, zuro_srs_powers_of_beta_g_metadata_end},
    {zuro_srs_shifted_powers_of_beta_g_metadata_begin, zuro_srs_shifted_powers_of_beta_g_metadata_end},
    {zuro_srs_powers_of_beta_times_gamma_g_metadata_begin, zuro_srs_powers_of_beta_times_gamma_g_metadata_end},
    {zuro_srs_negative_powers_of_beta_h_metadata_begin, zuro_srs_negative_powers_of_beta_h_metadata_end},
    {zuro_srs_beta_h_metadata_begin, zuro_srs_beta_h_metadata_end},
}};
// In the order of ParameterFile.
constexpr std::array<Blob, kParameterFileCount> kFileMetadata{{
    {zuro_srs_powers_of_beta_16_metadata_begin, zuro_srs_powers_of_beta_16_metadata_end},
    {zuro_srs_powers_of_beta_17_metadata_begin, zuro_srs_powers_of_beta_17_metadata_end},
    {zuro_srs_powers_of_beta_18_metadata_begin, zuro_srs_powers_of_beta_18_metadata_end},
    {zuro_srs_powers_of_beta_19_metadata_begin, zuro_srs_powers_of_beta_19_metadata_end},
    {zuro_srs_powers_of_beta_20_metadata_begin, zuro_srs_powers_of_beta_20_metadata_end},
    {zuro_srs_powers_of_beta_21_metadata_begin, zuro_srs_powers_of_beta_21_metadata_end},
    {zuro_srs_powers_of_beta_22_metadata_begin, zuro_srs_powers_of_beta_22_metadata_end},
    {zuro_srs_powers_of_beta_23_metadata_begin, zuro_srs_powers_of_beta_23_metadata_end},
    {zuro_srs_powers_of_beta_24_metadata_begin, zuro_srs_powers_of_beta_24_metadata_end},
    {zuro_srs_powers_of_beta_25_metadata_begin, zuro_srs_powers_of_beta_25_metadata_end},
    {zuro_srs_powers_of_beta_26_metadata_begin, zuro_srs_powers_of_beta_26_metadata_end},
    {zuro_srs_powers_of_beta_27_metadata_begin, zuro_srs_powers_of_beta_27_metadata_end},
    {zuro_srs_powers_of_beta_28_metadata_begin, zuro_srs_powers_of_beta_28_metadata_end},
    {zuro_srs_shifted_powers_of_beta_16_metadata_begin, zuro_srs_shifted_powers_of_beta_16_metadata_end},
    {zuro_srs_shifted_powers_of_beta_17_metadata_begin, zuro_srs_shifted_powers_of_beta_17_metadata_end},
    {zuro_srs_shifted_powers_of_beta_18_metadata_begin, zuro_srs_shifted_powers_of_beta_18_metadata_end},
    {zuro_srs_shifted_powers_of_beta_19_metadata_begin, zuro_srs_shifted_powers_of_beta_19_metadata_end},
    {zuro_srs_shifted_powers_of_beta_20_metadata_begin, zuro_srs_shifted_powers_of_beta_20_metadata_end},
    {zuro_srs_shifted_powers_of_beta_21_metadata_begin, zuro_srs_shifted_powers_of_beta_21_metadata_end},
    {zuro_srs_shifted_powers_of_beta_22_metadata_begin, zuro_srs_shifted_powers_of_beta_22_metadata_end},
    {zuro_srs_shifted_powers_of_beta_23_metadata_begin, zuro_srs_shifted_powers_of_beta_23_metadata_end},
    {zuro_srs_shifted_powers_of_beta_24_metadata_begin, zuro_srs_shifted_powers_of_beta_24_metadata_end},
    {zuro_srs_shifted_powers_of_beta_25_metadata_begin, zuro_srs_shifted_powers_of_beta_25_metadata_end},
    {zuro_srs_shifted_powers_of_beta_26_metadata_begin, zuro_srs_shifted_powers_of_beta_26_metadata_end},
    {zuro_srs_shifted_powers_of_beta_27_metadata_begin, zuro_srs_shifted_powers_of_beta_27_metadata_end},
}};

}  // namespace

std::span<const uint8_t> compiled_in_parameter_bytes(CompiledInParameter item) {
  const Blob& blob = kItems[static_cast<std::size_t>(item)];
  return {blob.begin, static_cast<std::size_t>(blob.end - blob.begin)};
}

std::string_view compiled_in_parameter_metadata(CompiledInParameter item) {
  return text_of(kItemMetadata[static_cast<std::size_t>(item)]);
}

std::string_view parameter_file_metadata(ParameterFile file) {
  return text_of(kFileMetadata[static_cast<std::size_t>(file)]);
}

}  // namespace zuro
