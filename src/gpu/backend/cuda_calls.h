// The CUDA calls of the backend as their failure texts name them: the call as written and its
// line. Both are part of the texts that reach the prover and the pool, so they are fixed here
// rather than taken from the source's own lines.
#pragma once

namespace zuro::gpu {

struct CudaCall {
  const char* text;
  int line;
};

inline constexpr CudaCall kCallStreamCreate{"cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking)", 20};
inline constexpr CudaCall kCallCopyToDevice{
    "cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyHostToDevice, stream)", 42};
inline constexpr CudaCall kCallCopy2DToDevice{
    "cudaMemcpy2DAsync(dst, sizeof(T), src, sz, sz, nelems, cudaMemcpyHostToDevice, stream)", 45};
inline constexpr CudaCall kCallLaunchKernel{
    "cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, stream)", 62};
inline constexpr CudaCall kCallCopyToHost{"cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyDeviceToHost, stream)",
                                          68};
inline constexpr CudaCall kCallStreamSynchronize{"cudaStreamSynchronize(stream)", 78};
inline constexpr CudaCall kCallMemGetInfo{"cudaMemGetInfo(&freeMem, &total_mem)", 92};
inline constexpr CudaCall kCallSetDevice{"cudaSetDevice(cuda_id)", 100};
inline constexpr CudaCall kCallCopyFftRoots{
    "cudaMemcpy(*(d_mem_fft_roots.get()), fft_roots, dedirur_const_8192*sizeof(fr_t), cudaMemcpyHostToDevice)", 144};
inline constexpr CudaCall kCallCopyEpoch{
    "cudaMemcpy(*(d_mem_msm_epoch.get()), epoch_evaluations, epoch_evaluations_len*sizeof(fr_t), "
    "cudaMemcpyHostToDevice)",
    171};
inline constexpr CudaCall kCallMallocAsync{"cudaMallocAsync(&d_ptr, n * sizeof(T), cudaStreamPerThread)", 193};
// Our own addition: a stream-ordered buffer is used on other streams, so the allocation is
// waited for before the buffer is handed out.
inline constexpr CudaCall kCallMallocAsyncWait{"cudaStreamSynchronize(cudaStreamPerThread)", 194};
inline constexpr CudaCall kCallMemsetPolynomial{
    "cudaMemsetAsync(d_polynomial, 0, dedirur_const_16384 * sizeof(*d_polynomial) * batch_count, stream)", 207};
inline constexpr CudaCall kCallMalloc{"cudaMalloc(&d_ptr, n * sizeof(T))", 218};
inline constexpr CudaCall kCallMallocHost{"cudaMallocHost(&h_ptr, n * sizeof(T))", 243};
inline constexpr CudaCall kCallOccupancy{
    "cudaOccupancyMaxPotentialBlockSize(&min_grid_size, &block_size, f, 0, (int) loop_count)", 8499};

}  // namespace zuro::gpu
