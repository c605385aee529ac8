#include "host/app/tools_library.h"

#include <cstdint>

// The library's exports. Get and Set answer a status the host has no use for.
extern "C" {
const char* Version(void);
int32_t Get(int32_t kind, const char* key, char* buffer, uint32_t size);
int32_t Set(int32_t kind, const void* data, int64_t value);
}

namespace zuro::host {

namespace {

void get_entry(int32_t kind, const char* key, char* buffer, uint32_t size) { Get(kind, key, buffer, size); }
void set_entry(int32_t kind, const void* data, int64_t value) { Set(kind, data, value); }

}  // namespace

PoolLibrary tools_library() { return {&Version, &get_entry, &set_entry}; }

}  // namespace zuro::host
