/*
 * Checks SharedLibrary against a library that cannot exist and against the C library. The missing
 * one reports unloaded and incomplete, gives null for any function and names its package in
 * Error(). In libc a found function is callable. One failed lookup then turns IsComplete false and
 * puts the function's name into Error().
 */
#include "core/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vm {
namespace {

TEST(SharedLibrary, AMissingLibraryOrFunctionIsExplainedByNameAndPackage) {
  SharedLibrary missing("libvelmora-none.so.7", "libvelmora-none7");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.IsComplete());
  EXPECT_EQ(missing.Function<void()>("anything"), nullptr);
  EXPECT_NE(missing.Error().find("libvelmora-none.so.7 is not installed (Debian package libvelmora-none7)"),
            std::string::npos)
      << missing.Error();

  SharedLibrary libc("libc.so.6", "libc6");
  ASSERT_TRUE(libc.IsLoaded()) << libc.Error();
  auto* length = libc.Function<size_t(const char*)>("strlen");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("velmora"), 7u);
  EXPECT_TRUE(libc.IsComplete());
  EXPECT_EQ(libc.Function<void()>("velmora_no_such_function"), nullptr);
  EXPECT_FALSE(libc.IsComplete());
  EXPECT_NE(libc.Error().find("lacks the function velmora_no_such_function"), std::string::npos) << libc.Error();
}

}  // namespace
}  // namespace vm
