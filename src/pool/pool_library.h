// The three functions of the pool library, as the miner program calls them.
#ifndef ZURO_POOL_POOL_LIBRARY_H
#define ZURO_POOL_POOL_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZURO_POOL_EXPORT __attribute__((visibility("default")))

// The callback registered with Set kind 1: one job message and its length in bytes.
typedef void (*PoolJobCallback)(const void* message, uint32_t length);

// The library's version text, "v1.0.6"; owned by the library.
ZURO_POOL_EXPORT const char* Version(void);

// Kind 1: the configuration value of key, NUL-terminated, cut to fit size bytes. A key
// without value leaves the buffer untouched. Answers the text length, or -1 when nothing
// was written.
ZURO_POOL_EXPORT int32_t Get(int32_t kind, const char* key, char* buffer, uint32_t size);

// Records one call of the program (logs, reports, jobs, submissions) on the console and in
// the record file; kind 1 registers the job callback (null stops the job delivery). Answers 0.
ZURO_POOL_EXPORT int32_t Set(int32_t kind, const void* data, int64_t value);

#ifdef __cplusplus
}
#endif

#endif  // ZURO_POOL_POOL_LIBRARY_H
