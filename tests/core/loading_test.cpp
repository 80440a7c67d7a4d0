#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/engine/credentials.h"
#include "tests/support/local_server.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace loading_test {

using test::TempDir;

// Whether libcurl is in this process, without bringing it in.
bool curl_loaded() {
  void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

ClientOptions without_keyring() {
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  return options;
}

// Alone in its process (tests/core/CMakeLists.txt): any request before it would load the library.
TEST(HttpLibraryLoadingTest, AClientLoadsItAtItsFirstRequestOnly) {
  ASSERT_FALSE(curl_loaded()) << "something in the program links libcurl";
  local::Server server;
  TempDir dir;
  test::make_client(server.url(), dir.file("dropped"), without_keyring()).reset();
  auto client = test::make_client(server.url(), dir.file("used"), without_keyring());
  EXPECT_FALSE(curl_loaded());
  test::sign_in(*client);
  EXPECT_TRUE(curl_loaded());
}

// Run with a libcurl.so.4 that has none of curl's functions first on the library path.
TEST(UnusableHttpLibraryTest, EveryRequestFailsAsNetwork) {
  if (!std::getenv("VUSK_TEST_UNUSABLE_CURL")) GTEST_SKIP() << "needs the stand-in library";
  local::Server server;
  TempDir dir;
  auto client = test::make_client(server.url(), dir.file("data"), without_keyring());
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto signed_in = client->signInDev("ada@example.com", "Ada").wait();
    ASSERT_FALSE(signed_in);
    ASSERT_TRUE(signed_in.error().is<CoreError::Network>()) << signed_in.error().text();
    EXPECT_THAT(signed_in.error().message(),
                testing::StartsWith("the HTTP library could not be loaded (the system library "
                                    "lacks curl_global_init)"));
  }
}

}  // namespace loading_test
}  // namespace vusk
