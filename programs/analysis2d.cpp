// analysis2d: static finite-element analysis of two-dimensional models.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "elements2d/ElementDispatch2D.hpp"

int main(int argc, char** argv) {
  const fea::ProgramProfile profile{2, "VESKA   2D ANALYSIS MODULE", "3-DIMENSIONAL", "3D",
                                    [](fea::SharedRecords& shared) -> std::unique_ptr<fea::ElementRoutine> {
                                      return std::make_unique<fea::ElementDispatch2D>(shared);
                                    }};
  std::int32_t storageLimit = fea::kDefaultStorageLimit;
  if (!fea::ResolveStorageLimit(fea::kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return fea::ProgramEntry(profile, arguments, std::cin, std::cout, std::cerr, storageLimit);
}
