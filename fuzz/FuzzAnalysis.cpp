// Feeds arbitrary bytes as a model file through a whole analysis (reader,
// numbering, element loop, solver and the solution commands) of one program,
// with the listing and the screen kept in memory. Error stops are expected
// outcomes; crashes, hangs and sanitizer reports are faults.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/FreeFormat.hpp"
#include "core/model/ModelFile.hpp"
#include "core/run/LineRecords.hpp"
#include "core/run/Stop.hpp"
#if FUZZ_DIMENSION == 2
#include "elements2d/Program2D.hpp"
#define FUZZ_PROGRAM fea::Program2D()
#else
#include "elements3d/Program3D.hpp"
#define FUZZ_PROGRAM fea::Program3D()
#endif

namespace {

// Counts records and discards them, so that long runs stay small.
class DiscardingSink : public fea::LineSink {
 public:
  void record(std::string_view record) override { bytes += record.size() + 2; }
  std::size_t bytes = 0;
};

// A STAT command may legitimately ask for millions of load steps; such runs
// are bounded but long, so inputs asking for more than a few are skipped.
bool AsksForALongRun(const std::string& text) {
  constexpr std::int32_t kMostSteps = 50;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.substr(0, 4) == "STAT") {
      std::int32_t steps = 0;
      if (fea::ReadFixedInteger(line, 11, 18, steps) && (steps > kMostSteps || steps < -kMostSteps)) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (AsksForALongRun(text)) return 0;
  fea::ModelFile file;
  file.setText(text);
  DiscardingSink listing, screen;
  try {
    fea::RunAnalysis(FUZZ_PROGRAM, file, "fuzz.dat", listing, screen, 16000);
  } catch (const fea::ProgramStop&) {
  }
  return 0;
}
