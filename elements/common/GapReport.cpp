#include "elements/common/GapReport.hpp"

#include "core/base/NumberFormat.hpp"

namespace fea {

std::string GapStatusText(std::int32_t status) {
  if (status == kGapOpen) return " OPEN ";
  if (status == kGapClosed) return "CLOSED";
  return "UNKN" + FormatInteger(status, 2);
}

GapStatusChange UpdateGapStatus(GapStatusTable& table, Real g) {
  GapStatusChange change;
  // A gap of exactly zero counts as closed.
  change.newStatus = g > FEA_R(0.0) ? kGapOpen : kGapClosed;
  // Advances before the range check, so the first gap uses entry 1 and a gap without an entry
  // still takes a number.
  table.counter += 1;
  const std::int32_t n = table.counter;
  if (n < 1 || static_cast<std::size_t>(n) > table.status.size()) return change;
  change.oldStatus = table.at(n);
  // Compared before the entry is overwritten; a stored 2 with g = 0.5 becomes 1 and adds one
  // change.
  if (change.newStatus != change.oldStatus) table.changes += 1;
  table.at(n) = change.newStatus;
  return change;
}

void WriteGapResult(LineSink& listing, const CurrentElement& e, Real g, Real F, const GapStatusChange& status) {
  listing.empty();
  listing.empty();
  listing.write(Line(' ').blanks(2).text("ELEM").blanks(6).text("PROP").blanks(4).text("TYPE").blanks(6).text("GAP")
                    .blanks(10).text("FORCE").blanks(6).text("OLDSTAT").blanks(2).text("NEWSTAT"));
  listing.write(Line(' ').integer(e.number, 6).integer(e.propertySet, 9).integer(e.type, 9).general(g, 13, 4)
                    .general(F, 13, 4).blanks(5).text(GapStatusText(status.oldStatus)).blanks(3)
                    .text(GapStatusText(status.newStatus)));
}

}  // namespace fea
