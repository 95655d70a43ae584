#include "core/model/ModelReader.hpp"

#include <cmath>
#include <string>

#include "core/model/FreeFormat.hpp"
#include "core/model/InputEcho.hpp"
#include "core/base/Stop.hpp"

namespace fea {
namespace {

constexpr int kElementLinesPerPage = 50;
constexpr int kElementLineNodes = 8;

// Lives for one ReadModel call. It holds references to the file, the control data and the tables
// and owns none of them, so all of them must outlive it.
class ModelReader {
 public:
  ModelReader(ModelFile& file, LineSink& listing, const ModelControl& control, ModelArrays& arrays,
              SharedRecords& shared)
      : file_(file), control_(control), a_(arrays), shared_(shared), echo_(listing, shared.title) {}

  void run();

 private:
  void clearTables();
  void readNodes();
  void readElements();
  void readMaterials();
  void readProperties();
  void readBoundaries();
  void readForces();
  void readTemperatures();
  void readElementLoads();
  void readGravity();
  void readCoupledDofs();
  void initialGapStatuses();

  // Stops the run for a number outside its range on the data line just read.
  void requireRange(const char* command, const char* what, std::int32_t value, std::int32_t low, std::int32_t high) const;

  ModelFile& file_;
  const ModelControl& control_;
  ModelArrays& a_;
  SharedRecords& shared_;
  InputEcho echo_;
  // Affects the listing only: data is checked and stored in the same way with the switch off. A
  // change holds for the blocks that follow until the next PRIN or NOPR line.
  bool echoOn_ = true;
};

void ModelReader::requireRange(const char* command, const char* what, std::int32_t value, std::int32_t low,
                               std::int32_t high) const {
  // Both bounds are allowed values. The message takes its line number from the line last read, so
  // a check has to run before the next data line is read, or it would name the wrong line.
  if (value >= low && value <= high) return;
  StopWithInputError("Input error at line " + std::to_string(file_.lineNumber()) + " of the model file, reading " +
                     command + " data: " + what + " " + std::to_string(value) + " is outside " +
                     std::to_string(low) + " to " + std::to_string(high) + ".");
}

// Runs before the first command, so that nodes and elements which no BOUN, FORC, TEMP or ELOA line
// names end up free, unloaded and at temperature zero. Coordinates, connectivity, materials and
// properties are not touched here.
void ModelReader::clearTables() {
  const int nf = control_.dofPerNode;
  for (int n = 1; n <= control_.nodeCount; ++n) {
    for (int j = 1; j <= nf; ++j) {
      a_.dofTable(j, n) = 0;
      a_.nodalLoadTable(j, n) = FEA_R(0.0);
    }
    a_.nodalTemperatures(n) = FEA_R(0.0);
  }
  shared_.currentElement.gravityDirection = 0;
  shared_.coupledDofs = CoupledDofTable{};
  shared_.gapStatus.count = 0;
  shared_.gapStatus.counter = 0;
  shared_.gapStatus.changes = 0;
  // One slot per element is enough for the gaps, because readElements reads elementCount lines and
  // counts at most one gap on each.
  shared_.gapStatus.status.assign(static_cast<std::size_t>(control_.elementCount), 0);
  for (int e = 1; e <= control_.elementCount; ++e) {
    for (int f = 1; f <= 6; ++f) a_.faceLoadTable(f, e) = FEA_R(0.0);
    a_.elementLoadFlags(e) = 0;
  }
}

void ModelReader::run() {
  clearTables();
  std::string line;
  while (file_.next(line)) {
    // Short lines are filled with blanks to four characters so that they can match: a bare "END"
    // becomes "END " and ends the loop. Case matters, and a line with an unlisted word is passed
    // over.
    const std::string word = line.substr(0, 4) + std::string(4 - std::min<std::size_t>(4, line.size()), ' ');
    if (word == "NODE") readNodes();
    else if (word == "ELEM") readElements();
    else if (word == "MATE") readMaterials();
    else if (word == "PROP") readProperties();
    else if (word == "BOUN") readBoundaries();
    else if (word == "FORC") readForces();
    else if (word == "TEMP") readTemperatures();
    else if (word == "END ") break;
    else if (word == "PRIN") echoOn_ = true;
    else if (word == "NOPR") echoOn_ = false;
    else if (word == "ELOA") readElementLoads();
    else if (word == "GRAV") readGravity();
    else if (word == "CDOF") readCoupledDofs();
  }
  if (shared_.gapStatus.count > 0) initialGapStatuses();
}

// Reads exactly nodeCount lines, in any node order, with no end line. The number is checked before
// the coordinates are read, because these go straight into the node's column.
void ModelReader::readNodes() {
  const int nd = control_.dimensionCount;
  if (echoOn_) echo_.nodeHeading(nd);
  for (int line = 1; line <= control_.nodeCount; ++line) {
    ListRead read(file_, "NODE data");
    std::int32_t n = 0;
    read.integer(n);
    requireRange("NODE", "node", n, 1, control_.nodeCount);
    for (int i = 1; i <= nd; ++i) read.real(a_.nodeCoordinates(i, n));
    if (echoOn_) echo_.node(n, a_.nodeCoordinates.column(n), nd);
  }
}

void ModelReader::readElements() {
  const int nenx = control_.nodeEntriesPerElement;
  const int nn = control_.nodeCount;
  shared_.gapStatus.count = 0;
  std::int32_t e = 0, material = 0, propertySet = 0, type = 0;
  std::int32_t nodes[kElementLineNodes] = {};
  for (int line = 1; line <= control_.elementCount; ++line) {
    if (echoOn_ && (line - 1) % kElementLinesPerPage == 0) echo_.elementHeading(nenx);
    ListRead read(file_, "ELEM data");
    read.integer(e);
    requireRange("ELEM", "element", e, 1, control_.elementCount);
    for (auto& node : nodes) read.integer(node);
    read.integer(material);
    read.integer(propertySet);
    read.integer(type);
    for (int k = 0; k < kElementLineNodes && k < nenx; ++k) requireRange("ELEM", "node", nodes[k], -nn, nn);
    if (material == 0) material = 1;
    if (propertySet == 0) propertySet = 1;
    requireRange("ELEM", "material", material, 1, control_.materialCount);
    requireRange("ELEM", "property set", propertySet, 1, control_.propertySetCount);
    const IntArray column = a_.connectivityTable.column(e);
    for (int k = 1; k <= nenx; ++k) column(k) = k <= kElementLineNodes ? nodes[k - 1] : 0;
    column(nenx + 1) = material;
    column(nenx + 2) = propertySet;
    column(nenx + 3) = type;
    if (echoOn_) echo_.element(e, column, nenx);
    if (shared_.elementTypes->has(type, kGapStatus)) ++shared_.gapStatus.count;
  }
  // The reference node of a space beam is marked by a negative entry: it
  // carries no degrees of freedom of the element.
  if (nenx >= 3) {
    for (int k = 1; k <= control_.elementCount; ++k) {
      const IntArray column = a_.connectivityTable.column(k);
      if (shared_.elementTypes->has(column(nenx + 3), kReferenceNode)) column(3) = -column(3);
    }
  }
}

// Reads up to materialCount lines; a number of zero or below ends the block sooner. The four
// values entered are followed in the column by stiffness coefficients derived from the first two.
void ModelReader::readMaterials() {
  if (echoOn_) echo_.materialHeading();
  for (int line = 1; line <= control_.materialCount; ++line) {
    ListRead read(file_, "MATE data");
    std::int32_t m = 0;
    read.integer(m);
    if (m <= 0) {
      // The end line is read as a whole material line before it ends the block.
      Real rest[4] = {};
      for (Real& value : rest) read.real(value);
      return;
    }
    requireRange("MATE", "material", m, 1, control_.materialCount);
    const RealArray d = a_.materialTable.column(m);
    for (int i = 1; i <= 4; ++i) read.real(d(i));
    if (echoOn_) echo_.material(m, d);
    const Real E = d(1), nu = d(2);
    // Entries 5 and 6 are the plane stress coefficients, 7 and 8 those of plane strain and solids,
    // 9 the shear modulus. With E = 200 and nu = 0.25 they come to about 213.3 and 53.3, then 240
    // and 80, then 80.
    d(5) = E / (FEA_R(1.0) + nu) / (FEA_R(1.0) - nu);
    d(6) = nu * d(5);
    d(7) = E * (FEA_R(1.0) - nu) / (FEA_R(1.0) + nu) / (FEA_R(1.0) - FEA_R(2.0) * nu);
    d(8) = nu * d(7) / (FEA_R(1.0) - nu);
    d(9) = E / (FEA_R(2.0) * (FEA_R(1.0) + nu));
    d(10) = FEA_R(0.0);
  }
}

// Ends like the material block: after propertySetCount lines, or sooner at a set number of zero or
// below, whose line is still read with its ten values.
void ModelReader::readProperties() {
  if (echoOn_) echo_.propertyHeading();
  for (int line = 1; line <= control_.propertySetCount; ++line) {
    ListRead read(file_, "PROP data");
    std::int32_t p = 0;
    read.integer(p);
    if (p <= 0) {
      Real rest[10] = {};
      for (Real& value : rest) read.real(value);
      return;
    }
    requireRange("PROP", "property set", p, 1, control_.propertySetCount);
    const RealArray column = a_.propertyTable.column(p);
    for (int i = 1; i <= 10; ++i) read.real(column(i));
    if (echoOn_) echo_.property(p, column);
  }
}

// Marks degrees of freedom as restrained and stores their prescribed values. The block has no
// fixed length: a node number outside 1 to nodeCount ends it, on the high side too, where the FORC
// and TEMP blocks stop with an error.
void ModelReader::readBoundaries() {
  if (echoOn_) echo_.boundaryHeading();
  std::int32_t n = 0, j = 0;
  Real value = FEA_R(0.0);
  for (;;) {
    ListRead read(file_, "BOUN data");
    read.integer(n);
    read.integer(j);
    read.real(value);
    if (n <= 0 || n > control_.nodeCount) return;
    requireRange("BOUN", "degree of freedom", j, 1, control_.dofPerNode);
    if (echoOn_) echo_.nodalValue(n, j, value);
    a_.dofTable(j, n) = 1;
    // Prescribed values and nodal forces share this table, so for the same node and degree of
    // freedom the later of a BOUN and a FORC line decides the value.
    a_.nodalLoadTable(j, n) = value;
  }
}

// Runs until a node number of zero or below. A repeated node and degree of freedom replaces the
// earlier force and is not added to it.
void ModelReader::readForces() {
  if (echoOn_) echo_.forceHeading();
  std::int32_t n = 0, j = 0;
  Real value = FEA_R(0.0);
  for (;;) {
    ListRead read(file_, "FORC data");
    read.integer(n);
    read.integer(j);
    read.real(value);
    if (n <= 0) return;
    requireRange("FORC", "node", n, 1, control_.nodeCount);
    requireRange("FORC", "degree of freedom", j, 1, control_.dofPerNode);
    if (echoOn_) echo_.nodalValue(n, j, value);
    a_.nodalLoadTable(j, n) = value;
  }
}

void ModelReader::readTemperatures() {
  if (echoOn_) echo_.temperatureHeading();
  std::int32_t n = 0;
  Real value = FEA_R(0.0);
  for (;;) {
    ListRead read(file_, "TEMP data");
    read.integer(n);
    read.real(value);
    if (n <= 0) return;
    requireRange("TEMP", "node", n, 1, control_.nodeCount);
    if (echoOn_) echo_.temperature(n, value);
    a_.nodalTemperatures(n) = value;
  }
}

void ModelReader::readElementLoads() {
  if (echoOn_) echo_.elementLoadHeading();
  std::int32_t e = 0, f = 0;
  Real value = FEA_R(0.0);
  for (;;) {
    ListRead read(file_, "ELOA data");
    read.integer(e);
    read.integer(f);
    read.real(value);
    if (e <= 0) return;
    requireRange("ELOA", "element", e, 1, control_.elementCount);
    requireRange("ELOA", "face", f, 1, 6);
    if (echoOn_) echo_.elementLoad(e, f, value);
    a_.faceLoadTable(f, e) = value;
    // The flag counts the faces that carry a load, so a zero entered on an
    // unloaded face cannot switch off the element's real loads.
    std::int32_t loaded = 0;
    for (int k = 1; k <= 6; ++k) {
      if (a_.faceLoadTable(k, e) != FEA_R(0.0)) ++loaded;
    }
    // Recounted from the stored faces and not incremented, so entering a face twice counts once.
    // With 5.0 on face 2, a line giving face 3 the value 0 leaves the flag at 1; setting face 2
    // back to 0 brings it to 0.
    a_.elementLoadFlags(e) = loaded;
  }
}

void ModelReader::readGravity() {
  // The data stands on the command line itself, which the main loop has already taken, so that
  // line is fetched once more.
  file_.stepBack();
  std::string line;
  file_.next(line);
  std::int32_t direction = 0;
  Real magnitude = FEA_R(0.0);
  if (!ReadFixedInteger(line, 11, 15, direction)) {
    // Columns count from 1 and substr from 0, hence column 11 is offset 10. The size test keeps
    // substr from throwing on a line that ends before the field.
    ReportInputError(file_.lineNumber(), "GRAV (direction, columns 11-15)", Quoted(line.size() > 10 ? std::string_view(line).substr(10, 5) : std::string_view()), "an integer");
  }
  if (!ReadFixedReal(line, 16, 25, 2, magnitude)) {
    ReportInputError(file_.lineNumber(), "GRAV (magnitude, columns 16-25)",
                     Quoted(line.size() > 15 ? std::string_view(line).substr(15, 10) : std::string_view()), "a real number");
  }
  shared_.currentElement.gravityDirection = direction;
  shared_.currentElement.gravityMagnitude = magnitude;
}

void ModelReader::readCoupledDofs() {
  if (echoOn_) echo_.coupledHeading();
  auto& table = shared_.coupledDofs;
  for (;;) {
    std::int32_t entries[CoupledDofTable::kEntries] = {};
    ListRead read = ListRead::SingleLine(file_, "CDOF data");
    // At the end of the file there is no line to name, so the message points to the one after the
    // last line read.
    if (!read.begin()) ReportInputError(file_.lineNumber() + 1, "CDOF data", "the end of the file", "a coupled set");
    for (auto& entry : entries) read.integer(entry);
    if (entries[0] <= 0) return;
    requireRange("CDOF", "coupled set", table.count + 1, 1, CoupledDofTable::kMaxSets);
    requireRange("CDOF", "master node", entries[0], 1, control_.nodeCount);
    requireRange("CDOF", "master degree of freedom", entries[1], 1, control_.dofPerNode);
    // Entries are pairs of node and degree of freedom with the master first; the first zero node
    // ends the set. For 5 2 7 2 0, node 7 with freedom 2 is coupled to node 5 with freedom 2, and
    // the loop stops at pair 2.
    for (int pair = 1; pair < 12 && entries[2 * pair] != 0; ++pair) {
      requireRange("CDOF", "node", entries[2 * pair], 1, control_.nodeCount);
      requireRange("CDOF", "degree of freedom", entries[2 * pair + 1], 1, control_.dofPerNode);
    }
    // The count goes up only after every check has passed, so it never includes a set that was
    // refused.
    ++table.count;
    for (int k = 0; k < CoupledDofTable::kEntries; ++k) table.sets[table.count - 1][k] = entries[k];
    if (echoOn_) echo_.coupledSet(table.count, entries);
  }
}

void ModelReader::initialGapStatuses() {
  const int nenx = control_.nodeEntriesPerElement;
  auto& gaps = shared_.gapStatus;
  std::int32_t k = 0;
  for (int e = 1; e <= control_.elementCount && k < gaps.count; ++e) {
    const IntArray column = a_.connectivityTable.column(e);
    if (!shared_.elementTypes->has(column(nenx + 3), kGapStatus)) continue;
    ++k;
    const std::int32_t p = column(nenx + 2);
    if (p < 1 || p > control_.propertySetCount) continue;
    const Real entry = a_.propertyTable(4, p);
    const std::int32_t code = std::fabs(entry) < FEA_R(2147483647.0) ? static_cast<std::int32_t>(entry) : -1;
    if (code == 1) gaps.at(k) = 1;
    else if (code == 2) gaps.at(k) = 2;
    else if (code == 0) gaps.at(k) = a_.propertyTable(2, p) <= FEA_R(0.0) ? 2 : 1;
  }
}

}  // namespace

void ReadModel(ModelFile& file, LineSink& listing, const ModelControl& control, ModelArrays& arrays,
               SharedRecords& shared) {
  ModelReader(file, listing, control, arrays, shared).run();
}

}  // namespace fea
