// The two key texts of the embedded pool key's cipher chain. The build's encoder enciphers
// data/pool/pool_public_key.pem with them; the program deciphers with the same texts.
#pragma once

namespace zuro::host {

// Only the first 16 characters key the block cipher.
inline constexpr char kPoolXxteaKeyText[] = "048273DD1703DE873BED1F30AAF14A4F";
// All 32 characters are XORed over the base64 text.
inline constexpr char kPoolXorKeyText[] = "2616042D882E28374944E1EA4F8B3DD4";

}  // namespace zuro::host
