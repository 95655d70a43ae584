// Every model file under tests/models/fuzz (inputs that once crashed, hung or
// tripped a sanitizer) runs through both programs in-process: each run must
// end normally or with an error stop that carries a message, and write only
// whole listing records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(Models, FuzzRegression, ::testing::ValuesIn(RegressionModels()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return TestName(param.param); });

}  // namespace
}  // namespace fea::test
