#include "srs_generator/stand_in_secrets.h"

#include "field/sha256.h"

namespace zuro::srsgen {

Fr secret_from_seed(std::string_view seed) {
  const auto digest = sha256({reinterpret_cast<const uint8_t*>(seed.data()), seed.size()});
  return fr_from_bytes_le_mod_order(digest);
}

}  // namespace zuro::srsgen
