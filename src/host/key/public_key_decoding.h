// The pool's RSA public key travels inside the program enciphered: hex text -> bytes ->
// XXTEA with a length word -> repeating XOR -> base64 -> PEM text.
#pragma once

#include <string>
#include <string_view>

namespace zuro::host {

// The PEM text behind an enciphered key; empty when any step fails (nothing is reported:
// an empty key then refuses every encryption).
std::string decode_public_key_text(std::string_view enciphered_hex, std::string_view xxtea_key_text,
                                   std::string_view xor_key_text);

// The PEM text of the key built into this program.
std::string decode_public_key();

// The enciphered key built into this program (generated at build time).
extern const char kEncipheredPoolPublicKey[];

}  // namespace zuro::host
