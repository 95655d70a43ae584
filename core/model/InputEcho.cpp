#include "core/model/InputEcho.hpp"

#include "core/base/PageHeader.hpp"

namespace fea {

void InputEcho::section(const std::string& caption) {
  WritePageHeader(listing_, title_);
  listing_.write(Line().text(caption));
  listing_.empty();
}

void InputEcho::nodeHeading(int dimensionCount) {
  section("     NODAL COORDINATES");
  Line columns;
  columns.blanks(6).text("NODE").blanks(12).text("X").blanks(13).text("Y");
  if (dimensionCount != 2) columns.blanks(13).text("Z");
  listing_.write(columns);
  listing_.empty();
}

void InputEcho::node(std::int32_t n, const RealArray& coordinates, int dimensionCount) {
  Line entry;
  entry.integer(n, 10).blanks(6);
  // Counting the carriage control as column 1, the coordinates take columns 17 to 26, 30 to 39 and
  // 43 to 52.
  for (int i = 1; i <= dimensionCount; ++i) entry.fixed(coordinates(i), 10, 4).blanks(3);
  listing_.write(entry);
}

void InputEcho::elementHeading(int nodeEntries) {
  section("     ELEMENT DEFINITIONS");
  Line columns;
  columns.blanks(6).text("ELEM").blanks(7).text("MATL").blanks(6).text("PROP").blanks(6).text("TYPE");
  for (int k = 1; k <= nodeEntries; ++k) {
    // A record takes eight node titles: 20 entries give records of 8, 8 and 4. Without k > 1 the
    // four fixed titles would be cut off from the first node.
    if (k > 1 && (k - 1) % 8 == 0) {
      listing_.write(columns);
      columns = Line();
    }
    columns.text("  NODE").integer(k, 2);
  }
  listing_.write(columns);
}

void InputEcho::element(std::int32_t e, const IntArray& column, int nodeEntries) {
  // Items e, material, property set, type, then the node entries; each
  // record holds four items of width 10 and then twelve of width 8.
  const int items = 4 + nodeEntries;
  Line record;
  for (int k = 0; k < items; ++k) {
    // With 20 node entries there are 24 items: the first record takes items 0 to 15, ending with
    // node entry 12, and the second takes 16 to 23, where the widths start over at 10.
    if (k > 0 && k % 16 == 0) {
      listing_.write(record);
      record = Line();
    }
    std::int32_t value = 0;
    switch (k) {
      case 0: value = e; break;
      case 1: value = column(nodeEntries + 1); break;
      case 2: value = column(nodeEntries + 2); break;
      case 3: value = column(nodeEntries + 3); break;
      default: value = column(k - 3); break;
    }
    record.integer(value, k % 16 < 4 ? 10 : 8);
  }
  listing_.write(record);
}

void InputEcho::materialHeading() {
  section("     MATERIAL PROPERTIES");
  listing_.write(Line().blanks(2).text("MATL NO").blanks(8).text("E").blanks(13).text("NU").blanks(12).text("DENS").blanks(12).text("ALPHA"));
  listing_.empty();
}

void InputEcho::material(std::int32_t m, const RealArray& column) {
  listing_.empty();
  Line entry;
  entry.blanks(5).integer(m, 2);
  // Only rows 1 to 4 of the column are printed, in the order of the titles.
  for (int i = 1; i <= 4; ++i) entry.blanks(2).general(column(i), 14, 7);
  listing_.write(entry);
}

void InputEcho::propertyHeading() { section("     PHYSICAL PROPERTIES"); }

void InputEcho::property(std::int32_t p, const RealArray& column) {
  listing_.empty();
  Line first;
  first.blanks(5).text("PROPERTY SET").integer(p, 3);
  for (int i = 1; i <= 5; ++i) first.blanks(2).general(column(i), 14, 7);
  listing_.write(first);
  Line second;
  // The 20 blanks equal the 5 + 12 + 3 characters before the values of the first record, so values
  // 6 to 10 stand under 1 to 5.
  second.blanks(20);
  for (int i = 6; i <= 10; ++i) second.blanks(2).general(column(i), 14, 7);
  listing_.write(second);
}

void InputEcho::boundaryHeading() {
  section("     SPECIFIED NODAL DISPLACEMENTS");
  listing_.write(Line().blanks(6).text("NODE").blanks(6).text("DOF").blanks(6).text("SPEC. DISPL"));
}

void InputEcho::forceHeading() {
  section("     APPLIED NODAL FORCES");
  listing_.write(Line().blanks(6).text("NODE").blanks(6).text("DOF").blanks(6).text("FORCE"));
}

void InputEcho::nodalValue(std::int32_t n, std::int32_t dof, Real value) {
  listing_.write(Line().integer(n, 10).integer(dof, 8).blanks(4).general(value, 14, 7));
}

void InputEcho::temperatureHeading() {
  section("     SPECIFIED NODAL TEMPERATURES");
  listing_.write(Line().blanks(6).text("NODE").blanks(6).text("TEMP"));
}

void InputEcho::temperature(std::int32_t n, Real value) {
  listing_.write(Line().integer(n, 10).blanks(2).general(value, 14, 7));
}

void InputEcho::elementLoadHeading() {
  section("  ELEMENT LOADS");
  listing_.write(Line().blanks(6).text("ELEM").blanks(5).text("FACE").blanks(6).text("VALUE"));
}

void InputEcho::elementLoad(std::int32_t e, std::int32_t face, Real value) {
  listing_.write(Line().integer(e, 10).integer(face, 8).blanks(4).general(value, 14, 7));
}

void InputEcho::coupledHeading() {
  section("  COUPLED DOF");
  Line columns;
  columns.blanks(1).text("SET").blanks(4);
  for (int k = 0; k < 12; ++k) columns.blanks(1).text("NODE/DOF");
  listing_.write(columns);
}

void InputEcho::coupledSet(std::int32_t setCount, const std::int32_t entries[24]) {
  Line entry;
  entry.blanks(2).integer(setCount, 2).blanks(5);
  // Each pair takes 4 + 3 + 2 = 9 columns, as does a blank plus NODE/DOF in the heading. All 12
  // pairs are printed, so entries must hold 24 values.
  for (int k = 0; k < 12; ++k) entry.integer(entries[2 * k], 4).integer(entries[2 * k + 1], 3).blanks(2);
  listing_.write(entry);
}

}  // namespace fea
