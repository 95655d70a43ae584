#pragma once
// The storage limit of the working area: 16000 words unless the environment
// variable ANALYSIS_STORAGE_WORDS asks for a larger pool.
#include <cstdint>
#include <iosfwd>

namespace fea {

inline constexpr const char* kStorageSettingName = "ANALYSIS_STORAGE_WORDS";

// Sets `limit` from the setting (or the default when it is absent or empty).
// Returns false, after writing the reason to `err`, for a value that is not a
// whole number, lies below the default or above 2^31 - 1 words, or is more
// than the machine's memory can hold.
bool ResolveStorageLimit(std::int32_t defaultLimit, std::int32_t& limit, std::ostream& err);

// The same rules for a given setting text (null or empty: the default) and a
// given size of the machine's memory in bytes (0 or less: not known, no test).
bool ParseStorageLimit(const char* text, std::int32_t defaultLimit, long long machineBytes, std::int32_t& limit,
                       std::ostream& err);

}  // namespace fea
