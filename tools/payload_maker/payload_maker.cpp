// Prints a job payload text for testing the prover by hand: 144 lowercase hex digits.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "payload_maker/payload_derivation.h"

namespace {

constexpr const char* kUsage =
    "Usage: payload_maker --epoch N [--block-hash VALUE | --block-hash-seed TEXT]\n"
    "                     [--degree D] [--address-seed TEXT]\n"
    "\n"
    "Prints the 72-byte job payload as 144 lowercase hex digits: epoch number (u32 LE), block\n"
    "hash (32 bytes LE), degree (u32 LE), address x-coordinate (32 bytes LE).\n"
    "\n"
    "  --epoch N               epoch number, 0 to 4294967295 (required)\n"
    "  --block-hash VALUE      the block hash as a field element below r: decimal, or\n"
    "                          hexadecimal after 0x (the number's value, most significant\n"
    "                          digit first)\n"
    "  --block-hash-seed TEXT  the block hash as SHA-256(TEXT) read as a little-endian\n"
    "                          integer mod r (default: the empty text)\n"
    "  --degree D              the epoch degree (default 8191, the only one the GPU search\n"
    "                          supports; the prover refuses degrees above 8191)\n"
    "  --address-seed TEXT     the reward address: x = SHA-256(TEXT) as above, then x + 1,\n"
    "                          x + 2, ... until x is the x-coordinate of a point of the\n"
    "                          prime-order subgroup of the Edwards curve (default: the\n"
    "                          empty text)\n"
    "  --help                  this text\n";

std::optional<uint32_t> parse_u32(std::string_view text) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "payload_maker: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zuro;
  std::optional<uint32_t> epoch;
  uint32_t degree = 8191;
  std::optional<Fr> block_hash;
  std::string block_hash_seed;
  std::string address_seed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return fail("missing value after " + std::string(arg));
    const std::string_view value = argv[++i];
    if (arg == "--epoch") {
      epoch = parse_u32(value);
      if (!epoch) return fail("invalid epoch number: " + std::string(value));
    } else if (arg == "--degree") {
      const auto d = parse_u32(value);
      if (!d) return fail("invalid degree: " + std::string(value));
      degree = *d;
    } else if (arg == "--block-hash") {
      block_hash = payload_maker::parse_field_element(value);
      if (!block_hash) return fail("invalid block hash (a number below r expected): " + std::string(value));
    } else if (arg == "--block-hash-seed") {
      block_hash_seed = value;
    } else if (arg == "--address-seed") {
      address_seed = value;
    } else {
      return fail("unknown option " + std::string(arg));
    }
  }
  if (!epoch) return fail("--epoch is required");
  const Fr hash = block_hash ? *block_hash : payload_maker::field_element_from_seed(block_hash_seed);
  const EdwardsProjective address = payload_maker::address_from_seed(address_seed);
  std::printf("%s\n", payload_maker::payload_hex(*epoch, hash, degree, address).c_str());
  return 0;
}
