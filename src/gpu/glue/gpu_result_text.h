// The prover's side of a `GpuResult`: releasing its message and showing it as text.
#pragma once

#include <string>
#include <string_view>

#include "gpu/backend/gpu_result.h"

namespace zuro::gpu {

// Releases the message (with `free`) and sets it to null. Called after every entry-point call.
void drop_gpu_result(GpuResult& result);

// Appends the message, or the runtime's text for the code when there is none; bytes that are
// not valid UTF-8 are shown as "unintelligible".
void display_gpu_result(const GpuResult& result, std::string& sink);
std::string display_gpu_result(const GpuResult& result);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace zuro::gpu
