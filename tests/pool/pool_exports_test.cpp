// The library the miner loads: its file name, and only Version, Get and Set visible.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "pool_library.h"

namespace {

TEST(PoolExports, OnlyTheThreeFunctionsAreVisible) {
  EXPECT_EQ(std::filesystem::path(ZURO_POOL_LIBRARY_PATH).filename(), "libtools.so");
  void* library = dlopen(ZURO_POOL_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_EQ(dlsym(library, "Version"), reinterpret_cast<void*>(&Version));
  EXPECT_EQ(dlsym(library, "Get"), reinterpret_cast<void*>(&Get));
  EXPECT_EQ(dlsym(library, "Set"), reinterpret_cast<void*>(&Set));
  // Internal functions, and the library's template instances, stay inside.
  const char* hidden[] = {
      "_ZN4zuro4pool18encode_job_messageERKNS0_7PoolJobE",
      "_ZN4zuro4pool9JobFeeder8instanceEv",
      "_ZTVNSt6thread11_State_implINS_8_InvokerISt5tupleIJMN4zuro4pool9JobFeederEFvPFvPKvjEmEPS5_S9_mEEEEEE",
  };
  for (const char* name : hidden) EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
