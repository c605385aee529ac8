#include "commit/parameter_loaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "commit/embedded_parameters.h"
#include "commit/parameter_metadata.h"
#include "commit/sha256.h"
#include "commit/terminal_colour.h"
#include "commit/user_data_dir.h"

namespace zuro {

namespace {

// Where the network serves the parameter files; the address is formed but never contacted.
constexpr std::string_view kParameterDownloadBase = "https://parameters.zuro.network";

IoError io_error_from_errno(int code) {
  return io_error_other(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

Result<std::vector<uint8_t>, IoError> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Err{io_error_from_errno(errno)};
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      return Err{io_error_from_errno(code)};
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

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

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const std::string warning =
        missing_parameter_warning(file_name, path.string(), colour_enabled(current_colour_environment()));
    std::fwrite(warning.data(), 1, warning.size(), stderr);  // one write, so warnings do not interleave
    [[maybe_unused]] const std::string download_address = std::string(kParameterDownloadBase) + "/" + file_name;
    return Err{ParameterFileError::RemoteFetchDisabled{}};
  }

  auto bytes = read_whole_file(path);
  if (!bytes) return Err{parameter_error_from_io(std::move(bytes).error())};
  return checked(std::move(bytes).value(), metadata);
}

ParameterBytes load_embedded_parameters(CompiledInParameter item) {
  return load_embedded_parameters_from(compiled_in_parameter_bytes(item), compiled_in_parameter_metadata(item));
}

ParameterBytes read_parameter_file(ParameterFile file) {
  return read_parameter_file_from(parameter_file_item_name(file), parameter_file_metadata(file));
}

}  // namespace zuro
