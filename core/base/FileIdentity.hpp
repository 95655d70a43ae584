#pragma once
// Device and inode of an open file, to tell whether two names are one file
// (the listing must never be the model it lists).
#include <cstdint>

namespace fea {

// Device and inode of an open file, to tell whether two names are one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool known = false;
};

}  // namespace fea
