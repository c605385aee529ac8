// The bases precomputation on small pieces: the normalisation against the curve code, and
// runs of precompute_bases stopped by an injected failure within or right after the first of
// its 64 chunks (a full table takes 33.5 million inversions).
#include "gpu/backend/bases_precompute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gpu/backend/cuda_error.h"
#include "gpu/backend/device_buffer.h"
#include "gpu/backend/gpu_context.h"
#include "gpu/backend/thread_pool_t.h"
#include "gpu/cpu_runtime/layer_control.h"
#include "gpu/cpu_runtime/layer_environment.h"
#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/msm_test_support.h"
#include "support/test_rng.h"

namespace zuro::gpu {
namespace {

using testing::to_device_affine;
using testing::to_xyzz;

bool same_bytes(const affine_t& a, const affine_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool is_zero(const affine_t& a) { return a.x.is_zero() && a.y.is_zero(); }

TEST(NormalizeChunkJob, GivesTheAffineFormOfEveryMultipleAndOneToken) {
  auto rng = testing::test_rng();
  // Two bases' worth of multiples from msm_init: base 0 random, base 1 flagged as infinity
  // with coordinates that must not leak into the result.
  const G1Affine p = testing::random_g1(rng);
  std::vector<affine_inf_t> bases{testing::to_device_affine_inf(p), testing::to_device_affine_inf(p)};
  bases[1].flags = 1;
  std::vector<xyzz_t> multiples(2 * kMultiplesPerBase);
  testing::launch_msm_kernel_on_cpu(&::msm_init, dim3(1), dim3(2), 0, bases.data(), multiples.data(), uint64_t{104},
                                    uint64_t{0}, uint64_t{2});
  // A rescaled representative in place of a few entries: the result must not depend on it.
  multiples[5] = to_xyzz(testing::g1_times(p, 5), testing::random_fq(rng));
  // An infinity entry whose X and Y hold garbage.
  std::memset(&multiples[kMultiplesPerBase + 3], 0x5a, 96);

  std::vector<affine_t> affine(2 * kMultiplesPerBase);
  std::memset(affine.data(), 0xa5, affine.size() * sizeof(affine_t));
  ChunkCompletion completion;
  normalize_chunk_job(0, affine.data(), multiples.data(), completion);
  normalize_chunk_job(kMultiplesPerBase, affine.data(), multiples.data(), completion);
  EXPECT_EQ(completion.tokens.size(), 2u);

  // Base 0 against the curve code's running sum, all 2048 multiples.
  std::vector<G1Projective> running(kMultiplesPerBase);
  for (std::size_t k = 1; k < kMultiplesPerBase; ++k) {
    running[k] = running[k - 1];
    g1_add_assign_mixed(running[k], p);
  }
  const auto expected = g1_batch_normalize(running);
  EXPECT_TRUE(is_zero(affine[0]));
  for (std::size_t k = 1; k < kMultiplesPerBase; ++k)
    ASSERT_TRUE(same_bytes(affine[k], to_device_affine(expected[k]))) << k;
  EXPECT_TRUE(same_bytes(affine[1], affine_t{bases[0].x, bases[0].y}));
  for (std::size_t k = 0; k < kMultiplesPerBase; ++k) ASSERT_TRUE(is_zero(affine[kMultiplesPerBase + k])) << k;
}

TEST(ChunkCompletion, TakesTokensPushedFromOtherThreads) {
  ChunkCompletion completion;
  {
    thread_pool_t pool(4);
    for (int i = 0; i < 256; ++i) pool.enqueue([&] { completion.push_token(); });
    completion.take_tokens(256);
  }
  EXPECT_TRUE(completion.tokens.empty());
}

// Records of `stride` bytes: x, y, the flag byte at 96 and bytes after it that only bit 0 of
// the flag may be read from. Bases beyond `points` are flagged as infinity; a flagged point
// keeps its coordinates in the record.
std::vector<uint8_t> base_records(const std::vector<G1Affine>& points, std::size_t stride) {
  std::vector<uint8_t> records(kBaseCount * stride, 0xfe);
  for (std::size_t b = 0; b < kBaseCount; ++b) {
    uint8_t* r = &records[b * stride];
    const bool infinity = b >= points.size() || points[b].infinity;
    if (b < points.size()) {
      const affine_t a{testing::to_fp(points[b].x), testing::to_fp(points[b].y)};
      std::memcpy(r, &a, sizeof a);
    }
    r[96] = infinity ? 0xff : 0xfe;
  }
  return records;
}

// Chunk 0 against the curve code: entry 0 of every base and every entry of a flagged base is
// (0, 0), entry 1 the base itself, entry k its k-th multiple (all k for base 0, a sample for
// the others).
void expect_first_chunk(const std::vector<affine_t>& chunk, const std::vector<G1Affine>& points) {
  for (std::size_t t = 0; t < kBasesPerChunk; ++t) {
    SCOPED_TRACE(::testing::Message() << "base " << t);
    const affine_t* entries = &chunk[t * kMultiplesPerBase];
    const bool infinity = t >= points.size() || points[t].infinity;
    if (infinity) {
      for (std::size_t k = 0; k < kMultiplesPerBase; ++k) ASSERT_TRUE(is_zero(entries[k])) << k;
      continue;
    }
    ASSERT_TRUE(is_zero(entries[0]));
    ASSERT_TRUE(same_bytes(entries[1], to_device_affine(points[t])));
    for (uint64_t k : {2u, 3u, 1000u, 2047u})
      EXPECT_TRUE(same_bytes(entries[k], to_device_affine(testing::g1_times(points[t], k)))) << k;
  }
  ASSERT_FALSE(points.empty() || points[0].infinity);
  std::vector<G1Projective> multiples(kMultiplesPerBase);
  for (std::size_t k = 1; k < kMultiplesPerBase; ++k) {
    multiples[k] = multiples[k - 1];
    g1_add_assign_mixed(multiples[k], points[0]);
  }
  const auto expected = g1_batch_normalize(multiples);
  for (std::size_t k = 1; k < kMultiplesPerBase; ++k)
    ASSERT_TRUE(same_bytes(chunk[k], to_device_affine(expected[k]))) << k;
}

// Finite bases at 0, 2 and 255 (the chunk's last), base 1 flagged with real coordinates, the
// rest flagged. Few finite bases keep the device part of the chunk cheap.
std::vector<G1Affine> first_chunk_points() {
  auto rng = testing::test_rng();
  std::vector<G1Affine> points(kBasesPerChunk);
  for (std::size_t t : {0u, 1u, 2u, 255u}) points[t] = testing::random_g1(rng);
  points[1].infinity = true;
  return points;
}

struct Failure {
  int32_t code;
  std::string text;
};

class BasesPrecompute : public ::testing::Test {
 protected:
  void SetUp() override {
    baseline = cuda_cpu::live_device_allocation_count();
    table.emplace(kTableEntries, DeviceMemory::plain);
  }
  void TearDown() override {
    cuda_cpu::clear_injected_failures();
    table.reset();
    EXPECT_EQ(cuda_cpu::live_device_allocation_count(), baseline);
  }

  std::optional<Failure> run(const std::vector<uint8_t>& records, uint64_t stride) {
    try {
      precompute_bases(*device_list()[0], records.data(), stride, table->get());
    } catch (const cuda_error& e) {
      return Failure{e.code, e.what()};
    }
    return std::nullopt;
  }
  // Runs until the second chunk's launch, so that exactly the first chunk is in the table.
  std::vector<affine_t> first_chunk(const std::vector<uint8_t>& records, uint64_t stride) {
    EXPECT_TRUE(cuda_cpu::inject_failure("cudaLaunchKernel", 2, cudaErrorLaunchFailure));
    const auto failure = run(records, stride);
    EXPECT_TRUE(failure.has_value());
    if (failure) {
      EXPECT_EQ(failure->text,
                "cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, "
                "stream)@62 failed: unspecified launch failure");
    }
    EXPECT_EQ(cuda_cpu::live_device_allocation_count(), baseline + 1);  // the temporaries are gone
    std::vector<affine_t> chunk(kChunkPoints);
    EXPECT_EQ(cudaMemcpy(chunk.data(), table->get(), kChunkPoints * sizeof(affine_t), cudaMemcpyDeviceToHost),
              cudaSuccess);
    return chunk;
  }

  test::ScopedLayerEnvironment environment{{"ZURO_CUDA_CPU_TOTAL_MEMORY", "1099511627776"}};
  std::size_t baseline = 0;
  std::optional<DeviceBuffer<affine_t>> table;
};

// The prover's 104-byte records arrive by the strided copy.
TEST_F(BasesPrecompute, FirstChunkHoldsTheMultiplesOfItsBasesFromStridedRecords) {
  const auto points = first_chunk_points();
  expect_first_chunk(first_chunk(base_records(points, 104), 104), points);
}

// 112-byte records, the device element's size, arrive by one plain copy.
TEST_F(BasesPrecompute, FirstChunkHoldsTheMultiplesOfItsBasesFromPlainRecords) {
  const auto points = first_chunk_points();
  expect_first_chunk(first_chunk(base_records(points, 112), 112), points);
}

// Each CUDA call of the first chunk, made to fail, ends the precomputation with its own text,
// and every temporary is released on the way out.
TEST_F(BasesPrecompute, EachFailingCallOfTheFirstChunkRaisesItsText) {
  struct Case {
    const char* function;
    int k;
    uint64_t stride;
    cudaError_t error;
    const char* text;
  };
  const Case cases[] = {
      {"cudaStreamCreateWithFlags", 1, 104, cudaErrorUnknown,
       "cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking)@20 failed: unknown error"},
      {"cudaMallocAsync", 1, 104, cudaErrorMemoryAllocation,
       "cudaMallocAsync(&d_ptr, n * sizeof(T), cudaStreamPerThread)@193 failed: out of memory"},
      {"cudaMallocAsync", 2, 104, cudaErrorMemoryAllocation,
       "cudaMallocAsync(&d_ptr, n * sizeof(T), cudaStreamPerThread)@193 failed: out of memory"},
      {"cudaStreamSynchronize", 2, 104, cudaErrorIllegalAddress,
       "cudaStreamSynchronize(cudaStreamPerThread)@194 failed: an illegal memory access was encountered"},
      {"cudaMallocHost", 1, 104, cudaErrorMemoryAllocation,
       "cudaMallocHost(&h_ptr, n * sizeof(T))@243 failed: out of memory"},
      {"cudaMallocHost", 2, 104, cudaErrorMemoryAllocation,
       "cudaMallocHost(&h_ptr, n * sizeof(T))@243 failed: out of memory"},
      {"cudaMemcpy2DAsync", 1, 104, cudaErrorInvalidValue,
       "cudaMemcpy2DAsync(dst, sizeof(T), src, sz, sz, nelems, cudaMemcpyHostToDevice, stream)@45 failed: invalid "
       "argument"},
      {"cudaMemcpyAsync", 1, 112, cudaErrorInvalidValue,
       "cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyHostToDevice, stream)@42 failed: invalid argument"},
      {"cudaOccupancyMaxPotentialBlockSize", 1, 104, cudaErrorInvalidDeviceFunction,
       "cudaOccupancyMaxPotentialBlockSize(&min_grid_size, &block_size, f, 0, (int) loop_count)@8499 failed: invalid "
       "device function"},
      {"cudaLaunchKernel", 1, 104, cudaErrorLaunchOutOfResources,
       "cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, stream)@62 failed: too many resources "
       "requested for launch"},
      {"cudaMemcpyAsync", 1, 104, cudaErrorIllegalAddress,
       "cudaMemcpyAsync(dst, src, nelems*sizeof(T), cudaMemcpyDeviceToHost, stream)@68 failed: an illegal memory "
       "access was encountered"},
      {"cudaStreamSynchronize", 3, 104, cudaErrorLaunchFailure,
       "cudaStreamSynchronize(stream)@78 failed: unspecified launch failure"},
  };
  // Bases at infinity keep the kernel of the cases that reach it cheap.
  const auto records104 = base_records({}, 104);
  const auto records112 = base_records({}, 112);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.function << " #" << c.k);
    ASSERT_TRUE(cuda_cpu::inject_failure(c.function, c.k, c.error));
    const auto failure = run(c.stride == 112 ? records112 : records104, c.stride);
    cuda_cpu::clear_injected_failures();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, c.error);
    EXPECT_EQ(failure->text, c.text);
    EXPECT_EQ(cuda_cpu::live_device_allocation_count(), baseline + 1);
  }
}

TEST_F(BasesPrecompute, RecordWiderThanTheDeviceElementFailsTheStridedCopy) {
  const std::vector<uint8_t> records(kBaseCount * 120, 0xff);
  const auto failure = run(records, 120);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, cudaErrorInvalidPitchValue);
  EXPECT_EQ(failure->text,
            "cudaMemcpy2DAsync(dst, sizeof(T), src, sz, sz, nelems, cudaMemcpyHostToDevice, stream)@45 failed: invalid "
            "pitch argument");
}

}  // namespace
}  // namespace zuro::gpu
