// Every model file under tests/models/fuzz (inputs that once crashed, hung or
// tripped a sanitizer) runs through both programs in-process, and through
// both built programs in double precision: each run must end normally or
// with an error stop that carries a message (in double precision: status 1
// and no normal exit line), and write only whole listing records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramProcess.hpp"
#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

std::vector<std::string> RegressionModels() {
  std::vector<std::string> names;
  const std::filesystem::path dir = std::filesystem::path(TEST_MODELS_DIR) / "fuzz";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestName(const std::string& file) {
  std::string name;
  for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, EndsCleanlyInBothPrograms) {
  std::ifstream in(std::filesystem::path(TEST_MODELS_DIR) / "fuzz" / GetParam(), std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::ostringstream text;
  text << in.rdbuf();
  for (int program : {3, 2}) {
    SCOPED_TRACE("analysis" + std::to_string(program) + "d");
    const AnalysisResult r = Analyse(program, text.str());
    if (r.stopped) {
      EXPECT_EQ(r.status, 1);
      EXPECT_FALSE(r.stopMessage.empty());
      EXPECT_EQ(r.stopMessage.find_first_of("\r\n"), std::string::npos) << r.stopMessage;
    }
    for (const auto& record : r.listing) EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos) << record;
  }
}

// The double-precision build has a layout and code paths of its own; the
// programs reach it by their precision setting.
TEST_P(FuzzRegression, EndsCleanlyInBothProgramsInDoublePrecision) {
  std::ifstream in(std::filesystem::path(TEST_MODELS_DIR) / "fuzz" / GetParam(), std::ios::binary);
  ASSERT_TRUE(in.is_open());
  std::ostringstream text;
  text << in.rdbuf();
  static const std::string kNormalExit = " Normal program exit point\r\n";
  for (const char* program : {ANALYSIS3D_PATH, ANALYSIS2D_PATH}) {
    SCOPED_TRACE(program);
    const ProcessRun r = RunProgramProcess(program, text.str(), std::nullopt, std::nullopt, "double");
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status;
    const bool normalExit = r.out.size() >= kNormalExit.size() &&
                            r.out.compare(r.out.size() - kNormalExit.size(), kNormalExit.size(), kNormalExit) == 0;
    EXPECT_EQ(normalExit, r.status == 0) << r.out;
    const std::string listing = r.listing();
    EXPECT_TRUE(listing.empty() || listing.compare(listing.size() - 2, 2, "\r\n") == 0);
    for (std::size_t start = 0; start < listing.size();) {
      const std::size_t end = listing.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      const std::string record = listing.substr(start, end - start);
      EXPECT_EQ(record.find_first_of("\r\n"), std::string::npos) << record;
      start = end + 2;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, FuzzRegression, ::testing::ValuesIn(RegressionModels()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return TestName(param.param); });

}  // namespace
}  // namespace fea::test
