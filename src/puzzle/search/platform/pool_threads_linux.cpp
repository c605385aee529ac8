// POSIX threads for the prover pool.
#include <pthread.h>
#include <unistd.h>

#include <memory>
#include <system_error>
#include <utility>

#include "puzzle/search/pool_threads.h"

namespace zuro::puzzle {

struct NativeThread {
  pthread_t id{};
  std::function<void()> body;
};

namespace {

std::string os_error_text(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

extern "C" void* run_native_thread(void* arg) {
  static_cast<NativeThread*>(arg)->body();
  return nullptr;
}

}  // namespace

Result<NativeThread*, std::string> start_native_thread(std::size_t stack_bytes, std::function<void()> body) {
  auto thread = std::make_unique<NativeThread>();
  thread->body = std::move(body);
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) return Err{os_error_text(rc)};
  if (stack_bytes != 0) rc = pthread_attr_setstacksize(&attr, stack_bytes);
  if (rc == 0) rc = pthread_create(&thread->id, &attr, run_native_thread, thread.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) return Err{os_error_text(rc)};
  return thread.release();
}

void join_native_thread(NativeThread* thread) {
  pthread_join(thread->id, nullptr);
  delete thread;
}

uint64_t current_os_thread_id() { return static_cast<uint64_t>(::gettid()); }

}  // namespace zuro::puzzle
