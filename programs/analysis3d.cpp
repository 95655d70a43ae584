// analysis3d: static finite-element analysis of three-dimensional models.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"
#include "core/run/StorageSetting.hpp"
#include "elements3d/Program3D.hpp"

int main(int argc, char** argv) {
  std::int32_t storageLimit = fea::kDefaultStorageLimit;
  if (!fea::ResolveStorageLimit(fea::kDefaultStorageLimit, storageLimit, std::cerr)) return 1;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return fea::ProgramEntry(fea::Program3D(), arguments, std::cin, std::cout, std::cerr, storageLimit);
}
