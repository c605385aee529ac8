#include "commit/params/parameter_loaders.h"

#include <cstdio>
#include <filesystem>

#include "base/file_read.h"
#include "base/terminal_colour.h"
#include "base/user_data_dir.h"
#include "commit/params/embedded_parameters.h"
#include "commit/params/parameter_metadata.h"
#include "field/sha256.h"

namespace zuro {

namespace {

// Where the network serves the parameter files; the address is formed but never contacted.
constexpr std::string_view kParameterDownloadBase = "https://parameters.zuro.network";

// The checks every loader makes on the bytes it found.
ParameterBytes checked(std::vector<uint8_t> bytes, const ParameterMetadata& metadata) {
  if (metadata.size != bytes.size()) return Err{ParameterFileError::SizeMismatch{metadata.size, bytes.size()}};
  std::string found = sha256_hex(bytes);
  if (found != metadata.checksum) return Err{ParameterFileError::ChecksumMismatch{metadata.checksum, std::move(found)}};
  return bytes;
}

}  // namespace

std::string missing_parameter_warning(std::string_view file_name, std::string_view path_text, bool colour) {
  std::string in_path = "(in ";
  in_path += path_text;
  in_path += ")";
  std::string out = "\n\xE2\x9A\xA0\xEF\xB8\x8F  \"";
  out += file_name;
  out += "\" does not exist. Downloading and storing it ";
  out += dimmed(in_path, colour);
  out += ".\n\n";
  return out;
}

ParameterBytes load_embedded_parameters_from(std::span<const uint8_t> item, std::string_view metadata_text) {
  const ParameterMetadata metadata = read_parameter_metadata(metadata_text);
  if (metadata.size != item.size()) return Err{ParameterFileError::SizeMismatch{metadata.size, item.size()}};
  std::string found = sha256_hex(item);
  if (found != metadata.checksum) return Err{ParameterFileError::ChecksumMismatch{metadata.checksum, std::move(found)}};
  return std::vector<uint8_t>(item.begin(), item.end());
}

ParameterBytes read_parameter_file_from(std::string_view name, std::string_view metadata_text) {
  const ParameterMetadata metadata = read_parameter_metadata(metadata_text);
  const std::string file_name = parameter_file_name(name, metadata.checksum);
  const std::filesystem::path path = user_data_dir() / "resources" / file_name;

  std::error_code not_there;
  if (!std::filesystem::exists(path, not_there)) {
    const std::string warning =
        missing_parameter_warning(file_name, path.string(), colour_enabled(current_colour_environment()));
    std::fwrite(warning.data(), 1, warning.size(), stderr);  // one write, so warnings do not interleave
    [[maybe_unused]] const std::string download_address = std::string(kParameterDownloadBase) + "/" + file_name;
    return Err{ParameterFileError::RemoteFetchDisabled{}};
  }

  // Never more than the expected size is read: a file of another size fails the size check.
  auto file = read_file_within(path, metadata.size);
  if (!file) return Err{parameter_error_from_io(std::move(file).error())};
  BoundedFile contents = std::move(file).value();
  if (contents.size != metadata.size) return Err{ParameterFileError::SizeMismatch{metadata.size, contents.size}};
  return checked(std::move(contents.bytes), metadata);
}

ParameterBytes load_embedded_parameters(CompiledInParameter item) {
  return load_embedded_parameters_from(compiled_in_parameter_bytes(item), compiled_in_parameter_metadata(item));
}

ParameterBytes read_parameter_file(ParameterFile file) {
  return read_parameter_file_from(parameter_file_item_name(file), parameter_file_metadata(file));
}

}  // namespace zuro
