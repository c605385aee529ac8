// Readers of counted sequences: a u64 little-endian count, then that many items (vector)
// or that many (u64 little-endian key, item) entries (map), each item read by the given
// item reader. The count comes from the input, so nothing is ever sized by it: a forged
// count simply runs out of data.
#pragma once

#include <cstdint>
#include <utility>

#include "base/byte_cursor.h"
#include "base/result.h"
#include "base/serialization_error.h"

namespace zuro {

// Vec is a vector type (its allocator is a parameter so tests can watch the
// allocations); read_item(cursor) returns Result<item, SerializationError>.
template <class Vec, class ReadItem>
Result<Vec, SerializationError> read_counted_vec(ByteCursor& cursor, ReadItem&& read_item) {
  auto count = cursor.read_u64_le();
  if (!count) return Err{serialization_error_from_io(std::move(count).error())};
  Vec items;
  for (uint64_t i = 0; i < count.value(); ++i) {
    auto item = read_item(cursor);
    if (!item) return Err{std::move(item).error()};
    if (items.empty()) items.reserve(4);
    items.push_back(std::move(item).value());
  }
  return items;
}

// Map is an ordered map from uint64_t; a repeated key keeps its place and takes the later
// item, so the map holds one entry per distinct key.
template <class Map, class ReadItem>
Result<Map, SerializationError> read_counted_map(ByteCursor& cursor, ReadItem&& read_item) {
  auto count = cursor.read_u64_le();
  if (!count) return Err{serialization_error_from_io(std::move(count).error())};
  Map entries;
  for (uint64_t i = 0; i < count.value(); ++i) {
    auto key = cursor.read_u64_le();
    if (!key) return Err{serialization_error_from_io(std::move(key).error())};
    auto item = read_item(cursor);
    if (!item) return Err{std::move(item).error()};
    entries.insert_or_assign(key.value(), std::move(item).value());
  }
  return entries;
}

}  // namespace zuro
