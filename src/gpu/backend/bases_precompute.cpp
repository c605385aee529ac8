// The table of multiples: the device computes the 2048 multiples of 256 bases at a time in
// extended Jacobian form, the device's host pool turns them into affine form (one constant-time
// inversion per base's 2048 points), and the result goes to its place in the table.
#include "gpu/backend/bases_precompute.h"

#include "gpu/backend/cuda_stream.h"
#include "gpu/backend/device_buffer.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/backend/pinned_buffer.h"
#include "gpu/host/host_normalize.h"
#include "gpu/host/host_point_layouts.h"
#include "gpu/kernels/msm_kernels.h"

namespace zuro::gpu {
namespace {

static_assert(sizeof(host_xyzz_t) == sizeof(xyzz_t) && sizeof(host_affine_t) == sizeof(affine_t));

// Waits for the stream before the temporaries are released, also when an error passes: work
// queued before the failing call may still use them. Errors are ignored here.
class StreamDrain {
 public:
  explicit StreamDrain(const CudaStream& stream) : stream_(stream) {}
  StreamDrain(const StreamDrain&) = delete;
  StreamDrain& operator=(const StreamDrain&) = delete;
  ~StreamDrain() { (void)cudaStreamSynchronize(stream_.get()); }

 private:
  const CudaStream& stream_;
};

// Enqueues the 256 jobs of a chunk and takes their tokens. Jobs already queued when enqueueing
// fails still write the host buffers, so their tokens are taken before the failure goes on.
void normalize_chunk(thread_pool_t& pool, affine_t* h_affine, const xyzz_t* h_xyzz) {
  ChunkCompletion completion;
  std::size_t queued = 0;
  try {
    for (uint64_t j = 0; j < kBasesPerChunk; ++j) {
      const uint64_t s = j * kMultiplesPerBase;
      pool.enqueue([s, h_affine, h_xyzz, &completion] { normalize_chunk_job(s, h_affine, h_xyzz, completion); });
      ++queued;
    }
  } catch (...) {
    completion.take_tokens(queued);
    throw;
  }
  completion.take_tokens(queued);
}

}  // namespace

void ChunkCompletion::push_token() {
  std::lock_guard lock(mutex);
  tokens.push_back(true);
  condition.notify_one();
}

void ChunkCompletion::take_tokens(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_lock lock(mutex);
    condition.wait(lock, [this] { return !tokens.empty(); });
    tokens.pop_front();
  }
}

void normalize_points(const xyzz_t* in, affine_t* out, std::size_t count) {
  xyzz_to_affine_batch(reinterpret_cast<const host_xyzz_t*>(in), reinterpret_cast<host_affine_t*>(out), count);
}

void normalize_chunk_job(uint64_t s, affine_t* h_affine, const xyzz_t* h_xyzz, ChunkCompletion& completion) {
  normalize_points(h_xyzz + s, h_affine + s, kMultiplesPerBase);
  completion.push_token();
}

void precompute_bases(GpuDevice& device, const void* bases, uint64_t stride, affine_t* table) {
  // Released in reverse order when this returns or an error passes.
  CudaStream stream(device.list_index);
  DeviceBuffer<affine_inf_t> d_points(kBaseCount, DeviceMemory::stream_ordered);
  DeviceBuffer<xyzz_t> d_xyzz(kChunkPoints, DeviceMemory::stream_ordered);
  PinnedBuffer<affine_t> h_affine(kChunkPoints);
  PinnedBuffer<xyzz_t> h_xyzz(kChunkPoints);
  const StreamDrain drain(stream);

  if (stride == sizeof(affine_inf_t)) {
    check_cuda(
        cudaMemcpyAsync(d_points.get(), bases, kBaseCount * sizeof(affine_inf_t), cudaMemcpyHostToDevice, stream.get()),
        kCallCopyToDevice);
  } else {
    // Each element receives the first `stride` bytes of its record; a wider record fails.
    check_cuda(cudaMemcpy2DAsync(d_points.get(), sizeof(affine_inf_t), bases, stride, stride, kBaseCount,
                                 cudaMemcpyHostToDevice, stream.get()),
               kCallCopy2DToDevice);
  }

  int min_grid_size = 0;
  int block_size = 0;
  check_cuda(cudaOccupancyMaxPotentialBlockSize(&min_grid_size, &block_size, msm_init, 0, kMsmInitBlockLimit),
             kCallOccupancy);
  const int grid_size = (static_cast<int>(kBasesPerChunk) + block_size - 1) / block_size;

  for (uint64_t c = 0; c < kBaseCount / kBasesPerChunk; ++c) {
    const affine_inf_t* points_arg = d_points.get();
    xyzz_t* xyzz_arg = d_xyzz.get();
    uint64_t stride_arg = stride;
    uint64_t first_arg = c * kBasesPerChunk;
    uint64_t count_arg = kBasesPerChunk;
    void* args[] = {&points_arg, &xyzz_arg, &stride_arg, &first_arg, &count_arg};
    check_cuda(cudaLaunchKernel(reinterpret_cast<const void*>(&msm_init), dim3(grid_size), dim3(block_size), args, 0,
                                stream.get()),
               kCallLaunchKernel);
    check_cuda(cudaMemcpyAsync(h_xyzz.get(), d_xyzz.get(), kChunkPoints * sizeof(xyzz_t), cudaMemcpyDeviceToHost,
                               stream.get()),
               kCallCopyToHost);
    sync_stream(stream);

    normalize_chunk(*device.pool, h_affine.get(), h_xyzz.get());

    check_cuda(cudaMemcpyAsync(table + c * kChunkPoints, h_affine.get(), kChunkPoints * sizeof(affine_t),
                               cudaMemcpyHostToDevice, stream.get()),
               kCallCopyToDevice);
    sync_stream(stream);
  }
}

}  // namespace zuro::gpu
