// The readable line of one Set call of the miner.
#ifndef ZURO_POOL_SET_DESCRIPTION_H
#define ZURO_POOL_SET_DESCRIPTION_H

#include <cstdint>
#include <string>

namespace zuro::pool {

// The line for any kind but 1 (the job subscription, which the library acts on itself).
// Submissions are decrypted with pool.privateKey when it is set.
std::string describe_set(int32_t kind, const void* data, int64_t value);

// True when the ratio line differs from the one before it (the first one included).
bool ratio_line_changed(const std::string& line);

}  // namespace zuro::pool

#endif  // ZURO_POOL_SET_DESCRIPTION_H
