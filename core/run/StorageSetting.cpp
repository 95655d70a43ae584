#include "core/run/StorageSetting.hpp"

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <unistd.h>

namespace fea {

bool ResolveStorageLimit(std::int32_t defaultLimit, std::int32_t& limit, std::ostream& err) {
  limit = defaultLimit;
  const char* text = std::getenv(kStorageSettingName);
  if (text == nullptr || *text == '\0') return true;
  const std::string value(text);
  auto refuse = [&](const std::string& why) {
    err << kStorageSettingName << "=" << value << " is refused: " << why << "\n";
    return false;
  };
  if (value.find_first_not_of("0123456789") != std::string::npos) {
    return refuse("the storage limit must be a whole number of words");
  }
  if (value.size() > 10 || std::stoll(value) > std::numeric_limits<std::int32_t>::max()) {
    return refuse("the storage limit must not exceed 2147483647 words");
  }
  const long long words = std::stoll(value);
  if (words < defaultLimit) return refuse("the storage limit must be at least " + std::to_string(defaultLimit) + " words");
  const long long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0 && words * 4 > pages * pageSize) {
    return refuse("the machine's memory cannot hold " + std::to_string(words * 4) + " bytes");
  }
  limit = static_cast<std::int32_t>(words);
  return true;
}

}  // namespace fea
