#pragma once
// One result file written whole: created or replaced, filled by `write`,
// closed, and reported as written only when every step succeeded.
#include <fstream>
#include <string>

namespace fea {

template <typename Write>
bool WriteOutputFile(const std::string& name, Write write) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  write(file);
  file.close();
  return static_cast<bool>(file);
}

}  // namespace fea
