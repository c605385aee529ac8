#include "gpu/listing/gpu_listing.h"

#include "gpu/cuda_api.h"
#include "gpu/listing/bounded_text.h"
#include "gpu/listing/device_description.h"

extern "C" int32_t format_gpu_info(int32_t device, char* out, int32_t length) {
  if (out == nullptr || length <= 0) return 0;
  cudaDeviceProp properties{};
  if (cudaGetDeviceProperties(&properties, device) != cudaSuccess) {
    out[0] = '\0';
    return 0;
  }
  char uuid[zuro::gpu::kUuidTextSize];
  zuro::gpu::format_device_uuid(properties.uuid.bytes, uuid);
  const zuro::gpu::GpuArchitecture architecture = zuro::gpu::gpu_architecture(properties.major, properties.minor);

  zuro::gpu::BoundedText text(out, length);
  text.print("id=%d", device);
  text.print(", uuid=%s", uuid);
  text.print(", name=%s", properties.name);
  text.print(", arch=%s", architecture.name);
  text.print(", version=%d.%d", properties.major, properties.minor);
  text.print(", size=cuda:%d p:%d t:%d ws:%d", architecture.cores_per_multiprocessor, properties.multiProcessorCount,
             properties.maxThreadsPerMultiProcessor, properties.warpSize);
  int driver = 0;
  if (cudaDriverGetVersion(&driver) == cudaSuccess)
    text.print(", driver=CUDA %d.%d", driver / 1000, driver % 1000 / 10);
  return text.position();
}

extern "C" int32_t list_gpus(char* out, int32_t length) {
  if (out == nullptr || length <= 0) return 0;
  out[0] = '\0';
  int count = 0;
  if (cudaGetDeviceCount(&count) != cudaSuccess) return 0;
  zuro::gpu::BoundedText text(out, length);
  for (int device = 0; device < count && !text.full(); ++device) {
    const int32_t line = format_gpu_info(device, text.at_position(), text.space_left());
    if (line == 0) break;
    text.advance(line);
    if (text.full()) break;
    text.print("\n");
  }
  return text.position();
}
