// Files the host tests read: the Python-computed key-chain vectors, the committed keys.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace zuro::host::testing {

inline std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "name value" lines of tests/data/pool_key_vectors.txt.
inline std::map<std::string, std::string> pool_key_vectors() {
  std::map<std::string, std::string> vectors;
  std::istringstream lines(read_text_file(std::string(ZURO_TEST_DATA_DIR) + "/pool_key_vectors.txt"));
  std::string name, value;
  while (lines >> name >> value) vectors[name] = value;
  return vectors;
}

inline std::string committed_public_key_pem() { return read_text_file(ZURO_POOL_PUBLIC_KEY_PEM); }

inline std::string test_private_key_pem() {
  return read_text_file(std::string(ZURO_TEST_DATA_DIR) + "/pool_test_private_key.pem");
}

}  // namespace zuro::host::testing
