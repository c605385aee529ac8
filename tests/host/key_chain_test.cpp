#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_test_files.h"
#include "host/key/base64.h"
#include "host/key/pool_key_texts.h"
#include "host/key/public_key_decoding.h"
#include "host/key/xor_with_key.h"
#include "host/key/xxtea.h"
#include "host/text/hex.h"

namespace zuro::host {
namespace {

using testing::pool_key_vectors;

std::vector<uint8_t> bytes_of(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint32_t> words_of(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t j = 0; j < bytes.size(); ++j) words[j / 4] |= static_cast<uint32_t>(bytes[j]) << (8 * (j % 4));
  return words;
}

// Known answers from tests/reference/pool_key_reference.py, a Python XXTEA written from the
// published description.
TEST(Xxtea, WordsMatchTheReferenceBothWays) {
  const auto vectors = pool_key_vectors();
  for (const char* name : {"two_words", "two_words_text_key", "three_words", "seven_words", "short_key"}) {
    SCOPED_TRACE(name);
    const std::string prefix = std::string("xxtea_") + name;
    ASSERT_TRUE(vectors.count(prefix + "_cipher"));
    const std::vector<uint8_t> key_bytes = hex_decode(vectors.at(prefix + "_key"));
    const XxteaKey key = xxtea_key_from_text(std::string(key_bytes.begin(), key_bytes.end()));
    const std::vector<uint32_t> plain = words_of(hex_decode(vectors.at(prefix + "_plain")));
    const std::vector<uint32_t> cipher = words_of(hex_decode(vectors.at(prefix + "_cipher")));
    std::vector<uint32_t> words = plain;
    xxtea_encrypt_words(words, key);
    EXPECT_EQ(words, cipher);
    xxtea_decrypt_words(words, key);
    EXPECT_EQ(words, plain);
  }
}

TEST(Xxtea, OneWordIsLeftUnchanged) {
  std::vector<uint32_t> words{0x12345678};
  const XxteaKey key = xxtea_key_from_text("ABCDEFGHIJKLMNOP");
  xxtea_encrypt_words(words, key);
  EXPECT_EQ(words[0], 0x12345678u);
  xxtea_decrypt_words(words, key);
  EXPECT_EQ(words[0], 0x12345678u);
}

TEST(Xxtea, KeyTextIsZeroFromTheFirstNul) {
  const XxteaKey cut = xxtea_key_from_text(std::string_view("ABCDE\0GHIJKLMNOP", 16));
  EXPECT_EQ(cut, xxtea_key_from_text("ABCDE"));
  EXPECT_EQ(cut, (XxteaKey{0x44434241u, 0x00000045u, 0, 0}));
  // Characters after the sixteenth take no part.
  EXPECT_EQ(xxtea_key_from_text("ABCDEFGHIJKLMNOPxyz"), xxtea_key_from_text("ABCDEFGHIJKLMNOP"));
}

TEST(Xxtea, UnpackWithLengthAcceptsOnlyLengthsThatFitTheWords) {
  for (uint32_t m = 0; m <= 20; ++m) {
    SCOPED_TRACE(m);
    const std::vector<uint32_t> words{0x64636261u, 0x68676665u, 0x6c6b6a69u, m};
    const auto bytes = xxtea_unpack(words, true);
    if (m >= 9 && m <= 12) {
      ASSERT_TRUE(bytes.has_value());
      EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("abcdefghijkl").substr(0, m));
    } else {
      EXPECT_FALSE(bytes.has_value());
    }
  }
  EXPECT_FALSE(xxtea_unpack(std::vector<uint32_t>{}, true).has_value());
  const auto all = xxtea_unpack(std::vector<uint32_t>{0x64636261u, 7}, false);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(*all, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 7, 0, 0, 0}));
}

TEST(Xxtea, BytesRoundTripWithTheirLengthAndFailOnEmptyInput) {
  for (size_t length : {1u, 3u, 4u, 5u, 8u, 13u, 604u}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> plain(length);
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<uint8_t> cipher = xxtea_encrypt(plain, kPoolXxteaKeyText);
    EXPECT_EQ(cipher.size(), (length + 3) / 4 * 4 + 4);
    const auto back = xxtea_decrypt(cipher, kPoolXxteaKeyText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, plain);
  }
  EXPECT_FALSE(xxtea_decrypt(std::vector<uint8_t>{}, kPoolXxteaKeyText).has_value());
}

TEST(XorWithKey, RepeatsTheKeyOverTheBuffer) {
  std::vector<uint8_t> buffer(35, 0);
  const std::vector<uint8_t> key = bytes_of(kPoolXorKeyText);
  ASSERT_EQ(key.size(), 32u);
  xor_with_key(buffer, key);
  for (size_t j = 0; j < buffer.size(); ++j) EXPECT_EQ(buffer[j], key[j % 32]) << j;
  xor_with_key(buffer, key);
  EXPECT_EQ(buffer, std::vector<uint8_t>(35, 0));
  xor_with_key(buffer, std::vector<uint8_t>{});
  EXPECT_EQ(buffer, std::vector<uint8_t>(35, 0));
}

TEST(Base64, DecodesTheStandardAlphabetAndItsEdgeCases) {
  struct Case {
    std::string_view text;
    std::string_view bytes;
  };
  // Standard encodings of RFC 4648's test texts, and the decoder's own edges.
  const Case cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\nYm Fy\r\n", "foobar"},  // line breaks and blanks are skipped
      {"Zm9vY=", ""},                 // one character before "=": nothing at all
      {"Zm9vYg", "foo"},              // a partial group without "=" is dropped
      {"Zm9vYg==Zm9v", "foob"},       // "=" ends the text
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64_decode(c.text), bytes_of(c.bytes));
  }
}

TEST(Base64, EncodesTheStandardForm) {
  for (std::string_view text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    const std::string encoded = base64_encode(bytes_of(text));
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(base64_decode(encoded), bytes_of(text)) << text;
  }
  EXPECT_EQ(base64_encode(bytes_of("foobar")), "Zm9vYmFy");
  EXPECT_EQ(base64_encode(bytes_of("fooba")), "Zm9vYmE=");
  EXPECT_EQ(base64_encode(bytes_of("foob")), "Zm9vYg==");
}

// The build's encoder and the Python reference encipher the committed PEM identically.
TEST(EmbeddedPoolKey, EncipheredTextMatchesTheReference) {
  const auto vectors = pool_key_vectors();
  ASSERT_TRUE(vectors.count("enciphered_pool_public_key"));
  const std::string embedded = kEncipheredPoolPublicKey;
  EXPECT_EQ(embedded, vectors.at("enciphered_pool_public_key"));
  EXPECT_EQ(embedded.size(), 1216u);
  EXPECT_EQ(embedded.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(EmbeddedPoolKey, DecodesToTheCommittedPem) {
  const std::string pem = decode_public_key();
  EXPECT_EQ(pem, testing::committed_public_key_pem());
  EXPECT_EQ(pem.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
}

TEST(EmbeddedPoolKey, WrongKeyTextsOrDamagedTextGiveNoKey) {
  EXPECT_EQ(decode_public_key_text(kEncipheredPoolPublicKey, "148273DD1703DE87", kPoolXorKeyText), "");
  EXPECT_EQ(decode_public_key_text("", kPoolXxteaKeyText, kPoolXorKeyText), "");
  std::string damaged = kEncipheredPoolPublicKey;
  damaged[damaged.size() - 1] = damaged[damaged.size() - 1] == '0' ? '1' : '0';
  EXPECT_EQ(decode_public_key_text(damaged, kPoolXxteaKeyText, kPoolXorKeyText), "");
  // Only the first 16 characters key the cipher.
  std::string other_tail = kPoolXxteaKeyText;
  other_tail[20] = other_tail[20] == 'A' ? 'B' : 'A';
  EXPECT_EQ(decode_public_key_text(kEncipheredPoolPublicKey, other_tail, kPoolXorKeyText),
            testing::committed_public_key_pem());
}

}  // namespace
}  // namespace zuro::host
