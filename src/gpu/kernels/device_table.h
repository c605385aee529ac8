// A fixed table for the device's constant memory, built by a constexpr function. A plain
// array cannot be initialised from a function's result; this wrapper has the array's bytes
// and indexing, so tables are derived at compile time instead of pasted.
#pragma once

#include "gpu/kernels/device_compat.h"

template <class T, std::size_t N>
struct device_table {
  T entries[N];

  static constexpr std::size_t size() { return N; }
  __device__ constexpr const T& operator[](std::size_t i) const { return entries[i]; }
};
