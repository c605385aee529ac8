// The registry of live allocations, ordered by address so that the allocation holding any
// address is one lookup away.
#include "gpu/cpu_runtime/memory_registry.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#include "gpu/cpu_runtime/host_pages.h"
#include "gpu/cpu_runtime/layer_control.h"

namespace zuro::cuda_cpu {
namespace {

struct Allocation {
  std::size_t size;      // as requested: the range a copy may touch
  std::size_t reserved;  // whole pages
  MemoryKind kind;
  int device;
};

struct Registry {
  std::mutex mutex;
  std::map<std::uintptr_t, Allocation> live;
  std::map<int, std::size_t> device_bytes;  // whole pages in use, per device
};

Registry& registry() {
  // Never destroyed: exit handlers registered before the layer's first use still release
  // memory and streams through it after the other static objects are gone.
  alignas(Registry) static unsigned char storage[sizeof(Registry)];
  static Registry* const r = new (storage) Registry;
  return *r;
}

// The live allocation holding `p`; the caller holds the registry's mutex.
const std::pair<const std::uintptr_t, Allocation>* holder(const Registry& r, const void* p) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  auto it = r.live.upper_bound(address);
  if (it == r.live.begin()) return nullptr;
  --it;
  return address - it->first < it->second.size ? &*it : nullptr;
}

bool fits(const std::pair<const std::uintptr_t, Allocation>& a, const void* p, std::size_t bytes) {
  const std::size_t offset = reinterpret_cast<std::uintptr_t>(p) - a.first;
  return bytes <= a.second.size - offset;
}

}  // namespace

cudaError_t allocate_registered(MemoryKind kind, int device, std::size_t size, std::size_t capacity, void** out) {
  const std::size_t page = host_page_size();
  if (size > SIZE_MAX - (page - 1)) return cudaErrorMemoryAllocation;
  const std::size_t reserved = (size + page - 1) / page * page;
  Registry& r = registry();
  if (kind == MemoryKind::device) {
    // Claim the bytes first, so that concurrent allocations never overrun the capacity together.
    std::lock_guard lock(r.mutex);
    std::size_t& used = r.device_bytes[device];
    if (used > capacity || reserved > capacity - used) return cudaErrorMemoryAllocation;
    used += reserved;
  }
  void* base = reserve_host_pages(reserved);
  std::lock_guard lock(r.mutex);
  if (base == nullptr) {
    if (kind == MemoryKind::device) r.device_bytes[device] -= reserved;
    return cudaErrorMemoryAllocation;
  }
  r.live.emplace(reinterpret_cast<std::uintptr_t>(base), Allocation{size, reserved, kind, device});
  *out = base;
  return cudaSuccess;
}

cudaError_t release_registered(MemoryKind kind, void* base) {
  Registry& r = registry();
  std::size_t reserved = 0;
  {
    std::lock_guard lock(r.mutex);
    const auto it = r.live.find(reinterpret_cast<std::uintptr_t>(base));
    if (it == r.live.end() || it->second.kind != kind) return cudaErrorInvalidValue;
    reserved = it->second.reserved;
    if (kind == MemoryKind::device) r.device_bytes[it->second.device] -= reserved;
    r.live.erase(it);
  }
  release_host_pages(base, reserved);
  return cudaSuccess;
}

bool inside_device_allocation(const void* p, std::size_t bytes) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto* a = holder(r, p);
  return a != nullptr && a->second.kind == MemoryKind::device && fits(*a, p, bytes);
}

bool is_device_address(const void* p) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto* a = holder(r, p);
  return a != nullptr && a->second.kind == MemoryKind::device;
}

bool host_range_allowed(const void* p, std::size_t bytes) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto* a = holder(r, p);
  return a == nullptr || a->second.kind != MemoryKind::pinned || fits(*a, p, bytes);
}

std::size_t device_bytes_in_use(int device) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.device_bytes.find(device);
  return it == r.device_bytes.end() ? 0 : it->second;
}

std::size_t live_device_allocation_count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::size_t n = 0;
  for (const auto& [base, a] : r.live) n += a.kind == MemoryKind::device;
  return n;
}

}  // namespace zuro::cuda_cpu
