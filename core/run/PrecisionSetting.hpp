#pragma once
// The precision of the computation: single unless the environment variable
// ANALYSIS_PRECISION asks for double.
#include <iosfwd>

namespace fea {

inline constexpr const char* kPrecisionSettingName = "ANALYSIS_PRECISION";

enum class Precision { Single, Double };

// Sets `precision` from the setting: absent, empty or "single" is single,
// "double" is double. Returns false, after writing the reason to `err`, for
// any other value.
bool ResolvePrecision(Precision& precision, std::ostream& err);

// The same rule for a given setting text (null: absent).
bool ParsePrecision(const char* text, Precision& precision, std::ostream& err);

}  // namespace fea
