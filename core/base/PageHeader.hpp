#pragma once
// The three records that begin every listing section: a new page with the
// page heading, the model's title, and one empty record.
#include <string>

#include "core/base/LineRecords.hpp"

namespace fea {

// " VESKA  ANALYSIS MODULE  VERSION 1.1" followed by blanks to 80 characters.
const std::string& PageHeading();
// Pads or cuts a text to exactly n characters.
std::string Padded(std::string_view text, std::size_t n);
void WritePageHeader(LineSink& listing, const std::string& title);

}  // namespace fea
