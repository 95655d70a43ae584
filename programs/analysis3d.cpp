// analysis3d: static finite-element analysis of three-dimensional models.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "elements3d/ElementDispatch3D.hpp"

int main(int argc, char** argv) {
  const fea::ProgramProfile profile{3, "VESKA   3D ANALYSIS MODULE", "2-DIMENSIONAL", "2D",
                                    [](fea::SharedRecords& shared) -> std::unique_ptr<fea::ElementRoutine> {
                                      return std::make_unique<fea::ElementDispatch3D>(shared);
                                    }};
  std::int32_t storageLimit = fea::kDefaultStorageLimit;
  if (!fea::ResolveStorageLimit(fea::kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return fea::ProgramEntry(profile, arguments, std::cin, std::cout, std::cerr, storageLimit);
}
