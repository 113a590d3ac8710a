// kelvora-inspect as a program: the JSON it prints for pictures that marivo-table render wrote,
// and one line and status 2 for a file it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>

#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"

namespace kelvora::reading_test {
namespace {

using namespace std::chrono_literals;

class InspectProgramTest : public ::testing::Test {
 protected:
  InspectProgramTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("reading_inspect_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~InspectProgramTest() override {
    std::error_code ignored;  // a temporary folder left behind is harmless
    std::filesystem::remove_all(dir_, ignored);
  }
  // Runs a program to its end; its status, with its standard output in out.
  static int Run(const std::vector<std::string>& argv, std::string* out) {
    kelvora::testing::Child child(argv);
    return child.Finish(out, 60s);
  }
  std::filesystem::path dir_;
};

TEST_F(InspectProgramTest, ReadsWhatRenderWrote) {
  for (const char* seed : {"2", "5", "18", "25"}) {
    const std::string bmp = (dir_ / (std::string(seed) + ".bmp")).string();
    std::string truth, read;
    ASSERT_EQ(Run({MARIVO_TABLE_BIN, "render", "--seed", seed, "--out", bmp}, &truth), 0);
    ASSERT_EQ(Run({KELVORA_INSPECT_BIN, bmp}, &read), 0);
    static const std::regex extra(R"(,"window":\[\d+,\d+\],"area":\[-?\d+,-?\d+\])");
    // The engine's decision follows what was read; the rest is the truth.
    static const std::regex decision(
        R"(,"decision":\[\d*\],"special":(-?\d+|null),"target":(\[\d+,\d+\]|null))");
    EXPECT_TRUE(std::regex_search(read, decision)) << read;
    EXPECT_EQ(std::regex_replace(read, decision, ""), std::regex_replace(truth, extra, ""))
        << "seed " << seed;
  }
}

TEST_F(InspectProgramTest, UnreadableFilesGiveStatusTwo) {
  { std::ofstream(dir_ / "junk.bmp") << "BM not a picture"; }
  { std::ofstream(dir_ / "empty.bmp"); }
  for (const std::string& path : {(dir_ / "junk.bmp").string(), (dir_ / "empty.bmp").string(),
                                  (dir_ / "missing.bmp").string(), dir_.string()}) {
    std::string out;
    EXPECT_EQ(Run({KELVORA_INSPECT_BIN, path}, &out), 2) << path;
    EXPECT_TRUE(out.empty()) << out;  // the message goes to stderr
  }
  std::string out;
  EXPECT_EQ(Run({KELVORA_INSPECT_BIN}, &out), 2);
}

}  // namespace
}  // namespace kelvora::reading_test
