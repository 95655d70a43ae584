/*
 * Turns the storage setting into a checked limit in words. ResolveStorageLimit gathers the
 * environment text and the memory size, and ParseStorageLimit applies the rules without touching
 * the system.
 */
#include "core/run/StorageSetting.hpp"

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <unistd.h>

namespace fea {

bool ParseStorageLimit(const char* text, std::int32_t defaultLimit, long long machineBytes, std::int32_t& limit,
                       std::ostream& err) {
  // Set first, so a refused value leaves the default in place.
  limit = defaultLimit;
  if (text == nullptr || *text == '\0') return true;
  const std::string value(text);
  auto refuse = [&](const std::string& why) {
    err << kStorageSettingName << "=" << value << " is refused: " << why << "\n";
    return false;
  };
  // Signs, blanks and decimal points are refused too, so "+20000" fails.
  if (value.find_first_not_of("0123456789") != std::string::npos) {
    return refuse("the storage limit must be a whole number of words");
  }
  // Leading zeros do not count towards the size of the number.
  const std::size_t first = value.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? std::string("0") : value.substr(first);
  // The length test must come first: ten digits fit a long long, while a longer text could make
  // stoll throw.
  if (digits.size() > 10 || std::stoll(digits) > std::numeric_limits<std::int32_t>::max()) {
    return refuse("the storage limit must not exceed 2147483647 words");
  }
  const long long words = std::stoll(digits);
  if (words < defaultLimit) return refuse("the storage limit must be at least " + std::to_string(defaultLimit) + " words");
  // A word takes 4 bytes: 20000 words need 80000.
  if (machineBytes > 0 && words * 4 > machineBytes) {
    return refuse("the machine's memory cannot hold " + std::to_string(words * 4) + " bytes");
  }
  limit = static_cast<std::int32_t>(words);
  return true;
}

bool ResolveStorageLimit(std::int32_t defaultLimit, std::int32_t& limit, std::ostream& err) {
  const long long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for an unknown value; zero then switches the memory test off.
  const long long machineBytes = pages > 0 && pageSize > 0 ? pages * pageSize : 0;
  return ParseStorageLimit(std::getenv(kStorageSettingName), defaultLimit, machineBytes, limit, err);
}

}  // namespace fea
