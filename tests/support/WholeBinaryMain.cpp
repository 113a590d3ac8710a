// The main of a test binary that CTest runs as one test (labels realx and browser). A binary
// whose tests all ran and passed exits 0; one with a failure exits 1; one where a test skipped
// (no Xvfb, no Chromium) exits kSkipStatus, which CTest reports as skipped, not passed. With
// KELVORA_REQUIRE_ALL=1 in the environment (the full test command on a prepared machine) a skip
// is a failure: everything such a test needs was installed, so a skip hides a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kSkipStatus = 77;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status != 0) return status;
  const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
  if (skipped == 0) return 0;
  const char* require = std::getenv("KELVORA_REQUIRE_ALL");
  if (require && std::strcmp(require, "1") == 0) {
    std::fprintf(stderr,
                 "%d test(s) skipped although KELVORA_REQUIRE_ALL=1: this machine should have "
                 "everything they need\n",
                 skipped);
    return 1;
  }
  return kSkipStatus;
}
