#pragma once
// The program run shared by both programs: the start banner, the file-name
// dialogue, the run sequence and the standard stop.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/model/ModelFile.hpp"
#include "core/solution/ElementInterface.hpp"
#include "core/solution/SolverSettings.hpp"

namespace fea {

// What distinguishes the two programs.
struct ProgramProfile {
  std::int32_t dimension;          // the model dimension the program accepts
  const char* bannerTitle;         // "VESKA   3D ANALYSIS MODULE"
  const char* refusedDimension;    // "2-DIMENSIONAL": the dimension named in the refusal
  const char* otherModule;         // "2D": the program to use instead
  const ElementTypeTable* elementTypes;  // the program's element types, from its element library
  std::function<std::unique_ptr<ElementRoutine>(SharedRecords&)> makeElementRoutine;
};

// The storage limit of the working area, in words.
inline constexpr std::int32_t kDefaultStorageLimit = 16000;

// The whole analysis of one model file, after the files are open. Returns
// normally at the end of the command program or for an empty model file;
// error stops throw ProgramStop. `listingPath` names the listing file, beside
// which the PLOT command writes its result files; without one (an in-memory
// run) PLOT writes no file.
void RunAnalysis(const ProgramProfile& profile, ModelFile& file, const std::string& inputName, LineSink& listing,
                 LineSink& screen, std::int32_t storageLimit, const std::string& listingPath = std::string(),
                 const SolverSettings& solver = SolverSettings());

// The whole program run: dialogue, analysis, stop. Returns the exit status.
int RunProgram(const ProgramProfile& profile, const std::vector<std::string>& arguments, std::istream& keyboard,
                 std::ostream& out, std::ostream& err, std::int32_t storageLimit,
                 const SolverSettings& solver = SolverSettings());

}  // namespace fea
