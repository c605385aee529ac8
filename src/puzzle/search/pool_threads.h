// The operating-system threads of the prover pool: started with a chosen stack size, joined
// explicitly. Only this interface's platform file calls the system, so another system
// replaces that one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"

namespace zuro::puzzle {

// A started thread; owned by whoever started it until `join_native_thread` releases it.
struct NativeThread;

// Starts a thread running `body` with a stack of `stack_bytes` (0: the system's default).
// An error carries the system's text, e.g. "Resource temporarily unavailable (os error 11)".
Result<NativeThread*, std::string> start_native_thread(std::size_t stack_bytes, std::function<void()> body);

// Waits until the thread's body has returned, then releases the thread.
void join_native_thread(NativeThread* thread);

// The calling thread's identifier as the operating system shows it (the task id on Linux).
uint64_t current_os_thread_id();

}  // namespace zuro::puzzle
