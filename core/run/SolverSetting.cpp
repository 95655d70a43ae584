#include "core/run/SolverSetting.hpp"

#include <cstdlib>
#include <ostream>
#include <string>

#include "core/run/PrecisionSetting.hpp"
#include "core/solution/SolverSettings.hpp"

namespace fea {
namespace {

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

bool ParseSolverSettings(const SolverSettingTexts& texts, SolverSettings& settings, std::ostream& err) {
  settings = SolverSettings();
  const std::string solver = Empty(texts.solver) ? std::string("profile") : std::string(texts.solver);
  if (solver == "sparse") {
    settings.kind = SolverKind::Sparse;
  } else if (solver != "profile") {
    err << kSolverSettingName << "=" << solver << " is refused: the solver must be profile or sparse\n";
    return false;
  }
  if (settings.kind == SolverKind::Sparse) {
    // The sparse back-end factors in double precision: it implies the
    // double-precision setting and contradicts an explicit single one.
    const std::string precision = Empty(texts.precision) ? std::string() : std::string(texts.precision);
    if (precision == "single") {
      err << kSolverSettingName << "=sparse is refused: the sparse solver works in double precision only, and "
          << kPrecisionSettingName << "=single asks for single precision\n";
      return false;
    }
    if (!SparseSolverAvailable()) {
      err << kSolverSettingName << "=sparse is refused: this build of the program has no sparse solver "
          << "(the MUMPS libraries were not found when it was built)\n";
      return false;
    }
  }
  if (!Empty(texts.threads)) {
    const std::string value(texts.threads);
    const bool digits = value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
    const int count = digits ? std::stoi(value) : 0;
    if (count < 1 || count > 256) {
      err << kThreadsSettingName << "=" << value << " is refused: the thread count must be a whole number from 1 to 256\n";
      return false;
    }
    settings.threads = count;
  }
  return true;
}

bool ResolveSolverSettings(SolverSettings& settings, std::ostream& err) {
  SolverSettingTexts texts;
  texts.solver = std::getenv(kSolverSettingName);
  texts.threads = std::getenv(kThreadsSettingName);
  texts.precision = std::getenv(kPrecisionSettingName);
  return ParseSolverSettings(texts, settings, err);
}

}  // namespace fea
