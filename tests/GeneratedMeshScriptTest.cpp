// scripts/generate-mesh.py writes the models of tests/support/GeneratedMeshes.hpp
// byte for byte, and on standard error the storage words (for a run in the
// precision of this build), the equations and the profile work that the
// generator of the tests gives for them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/GeneratedMeshes.hpp"

namespace fea::test {
namespace {

struct ScriptRun {
  int status = -1;
  std::string out, err;
};

// Runs the script with the arguments; standard output and standard error
// apart.
ScriptRun GenerateMesh(const std::string& arguments) {
  static int serial = 0;
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("generate-mesh-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  // Standard error into the pipe, standard output into the file.
  const std::string command =
      "python3 " + std::string(SCRIPTS_DIR) + "/generate-mesh.py " + arguments + " 2>&1 >" + out.string();
  ScriptRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.err.append(buffer, n);
  run.status = ::pclose(pipe);
  std::ifstream in(out, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.out = text.str();
  std::filesystem::remove(out);
  return run;
}

std::string Figures(const GeneratedMesh& mesh) {
  return "storage words " + std::to_string(mesh.StorageWords()) + ", equations " +
         std::to_string(mesh.EquationCount()) + ", profile work " + std::to_string(std::llround(mesh.ProfileWork())) +
         "\n";
}

// Both families, distorted and regular, in sizes with one row or layer of
// elements, with interior nodes, and unequal in every direction.
TEST(GeneratedMeshScript, WritesTheModelsOfTheTestsByteForByte) {
  const struct {
    const char* arguments;
    GeneratedMesh mesh;
  } cases[] = {
      {"plane 1 1", PlaneStressStrip(1, 1)},
      {"plane 4 3", PlaneStressStrip(4, 3)},
      {"plane 7 5", PlaneStressStrip(7, 5)},
      {"plane 6 4 --regular", PlaneStressStrip(6, 4, false)},
      {"solid 1 1 2", SolidBar(1, 1, 2)},
      {"solid 3 4 5", SolidBar(3, 4, 5)},
      {"solid 3 3 4 --regular", SolidBar(3, 3, 4, false)},
  };
  const std::string precision = kWordsPerReal == 1 ? "" : " --double";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ScriptRun run = GenerateMesh(c.arguments + precision);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.mesh.Text());
    EXPECT_EQ(run.err, Figures(c.mesh));
  }
}

// With --plot, a PLOT command follows the STAT step.
TEST(GeneratedMeshScript, PlotAddsThePlotCommandBehindTheStatStep) {
  const ScriptRun run = GenerateMesh("solid 2 2 3 --plot");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = SolidBar(2, 2, 3).Text();
  const std::string end = "END\n";
  expected.insert(expected.size() - end.size(), "PLOT\n");
  EXPECT_EQ(run.out, expected);
}

}  // namespace
}  // namespace fea::test
