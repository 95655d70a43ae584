#include "core/base/PageHeader.hpp"

namespace fea {

std::string Padded(std::string_view text, std::size_t n) {
  std::string out(text.substr(0, n));
  out.resize(n, ' ');
  return out;
}

const std::string& PageHeading() {
  static const std::string heading = Padded(" VESKA  ANALYSIS MODULE  VERSION 1.1", 80);
  return heading;
}

void WritePageHeader(LineSink& listing, const std::string& title) {
  listing.line('1', PageHeading());
  listing.line(' ', title);
  listing.empty();
}

}  // namespace fea
