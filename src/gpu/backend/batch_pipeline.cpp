// GpuContext::run_batch: a batch of nonce seeds through hashing, transform, product with the
// epoch, MSM window sums on the device, and the fold of the window sums on the host.
#include "gpu/backend/batch_pipeline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <tuple>

#include "gpu/backend/cuda_error.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/backend/gpu_result_answer.h"
#include "gpu/backend/window_fold.h"
#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/scalar_kernels.h"

namespace zuro::gpu {

namespace {

constexpr unsigned kScalarBlock = 256;
constexpr unsigned kMultiBlock = 128;
constexpr std::size_t kMultiSharedBytes = 0x6000;  // one xyzz_t per thread of the block

// Grid sizes are 32-bit signed numbers, as the launch configuration takes them.
unsigned grid_size(uint64_t blocks) { return static_cast<unsigned>(static_cast<int32_t>(blocks)); }

// Launches `kernel` on the stream with the arguments converted to its parameter types; the
// runtime copies the argument values before the call returns.
template <class... Params, class... Args>
void launch(void (*kernel)(Params...), dim3 grid, dim3 block, std::size_t shared_bytes, const CudaStream& stream,
            Args... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "one argument per kernel parameter");
  std::tuple<Params...> values(args...);
  std::apply(
      [&](auto&... value) {
        void* pointers[] = {static_cast<void*>(&value)...};
        check_cuda(
            cudaLaunchKernel(reinterpret_cast<const void*>(kernel), grid, block, pointers, shared_bytes, stream.get()),
            kCallLaunchKernel);
      },
      values);
}

// Nonces the slot's buffers hold, from the buffers themselves: a batch never writes past them.
uint64_t slot_capacity(const GpuSlot& slot) {
  return std::min(slot.d_scratch.size() / kScratchBytesPerNonce, slot.h_scratch.size() / kPinnedBytesPerNonce);
}

struct BatchTables {
  const fr_t* fft_roots;
  const fr_t* epoch;
  const affine_t* bases;
};

// Steps of one batch of n nonces (at most the slot's capacity) on the slot's stream.
void run_on_slot(GpuSlot& slot, const BatchTables& tables, uint64_t n, void* out_points, const uint8_t* seeds) {
  const CudaStream& stream = *slot.stream;
  uint8_t* d_scratch = slot.d_scratch.get();
  uint8_t* d_seeds = d_scratch;
  fr_t* d_polynomial = reinterpret_cast<fr_t*>(d_scratch + polynomial_offset(n));
  uint16_t* d_digits = reinterpret_cast<uint16_t*>(d_scratch + digits_offset(n));

  check_cuda(cudaMemcpyAsync(d_seeds, seeds, kSeedBytes * n, cudaMemcpyHostToDevice, stream.get()), kCallCopyToDevice);
  // The hashing writes coefficients 0..8191 only; the upper half of each polynomial stays zero.
  check_cuda(cudaMemsetAsync(d_polynomial, 0, kPolynomialBytesPerNonce * n, stream.get()), kCallMemsetPolynomial);
  const uint8_t* seeds_on_device = d_seeds;
  launch(&hash_to_coefficients, dim3(grid_size(32 * n)), dim3(kScalarBlock), 0, stream, d_polynomial, seeds_on_device,
         uint64_t{8192} * n);
  launch_fft_mul(stream, n, d_polynomial, tables.fft_roots, tables.epoch);
  launch_msm_and_fold(stream, slot.h_scratch.get(), d_digits, n, out_points, tables.bases, d_polynomial);
}

}  // namespace

void launch_fft_mul(const CudaStream& stream, uint64_t n, fr_t* d_polynomial, const fr_t* d_mem_fft_roots,
                    const fr_t* d_mem_msm_epoch) {
  for (uint64_t s = 1; s <= 8192; s *= 2)
    launch(&fft_io_helper_step, dim3(grid_size(32 * n)), dim3(kScalarBlock), 0, stream, d_polynomial, d_mem_fft_roots,
           s, uint64_t{8192} * n);
  const uint64_t swaps = uint64_t{8128} * n;
  launch(&fft_derange_helper, dim3(grid_size((swaps + kScalarBlock - 1) / kScalarBlock)), dim3(kScalarBlock), 0, stream,
         d_polynomial, swaps);
  launch(&fr_mul_assign, dim3(grid_size(64 * n)), dim3(kScalarBlock), 0, stream, d_polynomial, d_mem_msm_epoch,
         uint64_t{16384} * n);
}

void launch_msm_and_fold(const CudaStream& stream, uint8_t* h_scratch, uint16_t* d_digits, uint64_t n, void* out_points,
                         const affine_t* d_mem_msm_bases, const fr_t* d_polynomial) {
  auto* d_window_sums =
      reinterpret_cast<xyzz_t(*)[kMsmWindows]>(reinterpret_cast<uint8_t*>(d_digits) + kDigitBytesPerNonce * n);

  // Asked on every batch: the answer depends on the count and on the current device.
  const uint64_t loop_count = uint64_t{kMsmScalarsPerNonce} * n;
  int min_grid_size = 0;
  int block_size = 0;
  check_cuda(
      cudaOccupancyMaxPotentialBlockSize(&min_grid_size, &block_size, &msm_prepare, 0, static_cast<int>(loop_count)),
      kCallOccupancy);
  // A runtime never answers success with no block size; if one did, the division below
  // would be undefined, so that answer is taken as the query's failure.
  if (block_size < 1) check_cuda(cudaErrorInvalidConfiguration, kCallOccupancy);
  const unsigned threads = static_cast<unsigned>(block_size);
  launch(&msm_prepare, dim3(grid_size((loop_count + threads - 1) / threads)), dim3(threads), 0, stream, d_polynomial,
         d_digits, loop_count);
  launch(&msm_multi, dim3(kMsmWindows, grid_size(n)), dim3(kMultiBlock), kMultiSharedBytes, stream, d_mem_msm_bases,
         d_digits, d_window_sums);

  check_cuda(
      cudaMemcpyAsync(h_scratch, d_window_sums, kWindowSumBytesPerNonce * n, cudaMemcpyDeviceToHost, stream.get()),
      kCallCopyToHost);
  sync_stream(stream);

  static_assert(sizeof(host_xyzz_t) == sizeof(xyzz_t) && sizeof(host_jacobian_t) == kCommitmentBytes);
  auto* out = static_cast<uint8_t*>(out_points);
  for (uint64_t p = 0; p < n; ++p) {
    const auto* sums = reinterpret_cast<const host_xyzz_t*>(h_scratch + kWindowSumBytesPerNonce * p);
    host_jacobian_t commitment;
    fold_window_sums(sums, &commitment);
    std::memcpy(out + kCommitmentBytes * p, &commitment, kCommitmentBytes);
  }
}

GpuResult* GpuContext::run_batch(GpuResult* out, uint64_t thread_index, uint64_t n, void* out_points,
                                 const uint8_t* seeds) {
  static_cast<void>(thread_index);
  GpuSlot* slot = nullptr;
  BatchTables tables{};
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Slots are queued, and the tables all in place, only once a gpu_init got through
    // everything; without that, or without any slot, waiting would never end.
    if (!initialised() || slot_count() == 0) return set_gpu_result(out, kNoSlotCode, kNoSlotText);
    tables = BatchTables{d_mem_fft_roots->get(), d_mem_msm_epoch->get(), d_mem_msm_bases->get()};
    condition.wait(lock, [this] { return !free_slots.empty(); });
    slot = free_slots.front();
    free_slots.pop_front();
  }

  const uint64_t capacity = slot_capacity(*slot);
  if (n > 0 && capacity == 0) {
    release_slot(slot);
    const std::string text = "gpu_prove_batch: batch of " + std::to_string(n) + " nonces, but the slots hold none";
    return set_gpu_result(out, kEmptySlotCode, text.c_str());
  }

  int32_t code = 0;
  std::string text;
  try {
    check_cuda(cudaSetDevice(slot->device->cuda_id), kCallSetDevice);
    // A batch larger than the slot runs in pieces of at most its capacity, one after the
    // other on the same slot; n = 0 runs as one empty piece, whose zero-block launch fails.
    uint64_t done = 0;
    do {
      const uint64_t piece = std::min(capacity, n - done);
      run_on_slot(*slot, tables, piece, static_cast<uint8_t*>(out_points) + kCommitmentBytes * done,
                  seeds + kSeedBytes * done);
      done += piece;
    } while (done < n);
  } catch (const cuda_error& e) {
    code = e.code;
    text = e.what();
  } catch (const std::bad_alloc&) {
    code = static_cast<int32_t>(cudaErrorMemoryAllocation);
  } catch (...) {
    code = static_cast<int32_t>(cudaErrorUnknown);
  }

  if (code != 0) {
    // Work queued before the failure may still run on the device: the slot goes back only once
    // its stream is idle, so the next batch on it cannot have its scratch overwritten. The
    // first failure is the one answered; a failing wait here only repeats or follows from it.
    try {
      sync_stream(*slot->stream);
    } catch (...) {
    }
    release_slot(slot);
    return set_gpu_result(out, code, text.empty() ? nullptr : text.c_str());
  }
  release_slot(slot);
  return set_gpu_result(out, 0, nullptr);
}

}  // namespace zuro::gpu
