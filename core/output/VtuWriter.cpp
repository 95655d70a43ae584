/*
 * Writes a result model as an ASCII VTK unstructured grid. WriteVtu lays out the XML frame and
 * hands one Writer to PointData, CellData and Cells, which describe each array by a count and a
 * callback; the Writer turns these into DataArray elements. The Writer and the functions share one
 * stream, so the order of the calls is the order in the file. Point arrays follow the node order
 * and cell arrays the element order, and readers match them to points and cells by position alone.
 */
#include "core/output/VtuWriter.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace fea {
namespace {

// Nine significant digits give back the same single-precision value; a
// value that is not finite is written as nan.
std::string RealText(float value) {
  // The precision of printf's %g is not enough for this case: it may print inf or a signed nan, so
  // the text is fixed here.
  if (!std::isfinite(value)) return "nan";
  if (value == 0.0f) return "0";  // also for -0
  char text[32];
  // The longest results, such as -1.17549435e-38 with 15 characters, fit easily into the buffer.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Holds only a reference to the stream, which must outlive it, and no state between arrays: each
// open has to be followed by its values and a close.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}

  // An empty name leaves out the Name attribute, as for the point coordinates, and a single
  // component leaves out the count. When componentNames is given it must have at least
  // `components` entries.
  void open(const std::string& type, const std::string& name, int components, const char* const* componentNames) {
    out_ << "        <DataArray type=\"" << type << "\"";
    if (!name.empty()) out_ << " Name=\"" << name << "\"";
    if (components > 1) out_ << " NumberOfComponents=\"" << components << "\"";
    if (componentNames != nullptr) {
      for (int k = 0; k < components; ++k) out_ << " ComponentName" << k << "=\"" << componentNames[k] << "\"";
    }
    out_ << " format=\"ascii\">\n";
  }
  void close() { out_ << "        </DataArray>\n"; }

  // count tuples of `components` reals, one tuple a line.
  void reals(const std::string& name, std::size_t count, int components, const std::function<float(std::size_t, int)>& value,
             const char* const* componentNames = nullptr) {
    open("Float32", name, components, componentNames);
    for (std::size_t i = 0; i < count; ++i) {
      out_ << "         ";
      // The callback is asked for tuple i, component k, one tuple after the other; it must accept
      // every i below count and every k below components.
      for (int k = 0; k < components; ++k) out_ << ' ' << RealText(value(i, k));
      out_ << '\n';
    }
    close();
  }

  void vectors(const std::string& name, const std::vector<Vec3>& v) {
    static const char* const xyz[3] = {"X", "Y", "Z"};
    reals(name, v.size(), 3, [&](std::size_t i, int k) { return v[i][static_cast<std::size_t>(k)]; }, xyz);
  }

  void integers(const std::string& type, const std::string& name, std::size_t count,
                const std::function<long long(std::size_t)>& value) {
    open(type, name, 1, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
      // Ten values a line: 23 values give lines of 10, 10 and 3. The second condition below ends
      // an unfinished last line without adding an empty one after a full line.
      out_ << (i % 10 == 0 ? "          " : " ") << value(i);
      if (i % 10 == 9 || i + 1 == count) out_ << '\n';
    }
    close();
  }

 private:
  std::ostream& out_;
};

// Decides whether an array is written at all, since one element of a family is enough to need it.
// A model without elements gives false.
bool Any(const ResultModel& model, const std::function<bool(const ElementResult&)>& has) {
  for (const ResultElement& e : model.elements) {
    if (has(e.result)) return true;
  }
  return false;
}

void PointData(Writer& w, std::ostream& out, const ResultModel& model) {
  out << "      <PointData Vectors=\"Displacement\">\n";
  w.vectors("Displacement", model.displacements);
  // The rotation arrays are left out altogether, rather than filled with zeros, when the model has
  // no rotations.
  if (model.hasRotations) w.vectors("Rotation", model.rotations);
  w.vectors("Reaction", model.reactions);
  if (model.hasRotations) w.vectors("ReactionMoment", model.reactionMoments);
  out << "      </PointData>\n";
}

void CellData(Writer& w, std::ostream& out, const ResultModel& model) {
  const auto& el = model.elements;
  const std::size_t n = el.size();
  // Found once for two uses that must agree: the Tensors attribute may name the Stress array only
  // if that array is written further down.
  const bool stress = Any(model, [](const ElementResult& r) { return r.hasStress; });
  out << "      <CellData Scalars=\"ElementType\"" << (stress ? " Tensors=\"Stress\"" : "") << ">\n";
  // Numbered from 1 in model order, while the cells themselves count from 0.
  w.integers("Int32", "ElementNumber", n, [](std::size_t i) { return static_cast<long long>(i) + 1; });
  w.integers("Int32", "ElementType", n, [&](std::size_t i) { return el[i].type; });
  w.integers("Int32", "Material", n, [&](std::size_t i) { return el[i].material; });
  w.integers("Int32", "PropertySet", n, [&](std::size_t i) { return el[i].propertySet; });
  if (Any(model, [](const ElementResult& r) { return r.hasAxialForce; })) {
    // The array covers all n elements, not just those with an axial force, because a cell array
    // needs one tuple per cell; the others contribute what their result holds. The same goes for
    // the family arrays below.
    w.reals("AxialForce", n, 1, [&](std::size_t i, int) { return el[i].result.axialForce; });
  }
  if (Any(model, [](const ElementResult& r) { return r.hasEndForces; })) {
    static const char* const forces[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    w.reals("EndForcesA", n, 6, [&](std::size_t i, int k) { return el[i].result.endA[k]; }, forces);
    w.reals("EndForcesB", n, 6, [&](std::size_t i, int k) { return el[i].result.endB[k]; }, forces);
  }
  if (stress) {
    // The order VTK uses for six-component symmetric tensors. The values go out as stored, so
    // result.stress has to be in this order too.
    static const char* const tensor[6] = {"XX", "YY", "ZZ", "XY", "YZ", "XZ"};
    w.reals("Stress", n, 6, [&](std::size_t i, int k) { return el[i].result.stress[k]; }, tensor);
  }
  // The gap family has no flag of its own here; a status other than 0 marks an element that
  // belongs to it.
  if (Any(model, [](const ElementResult& r) { return r.gapStatus != 0; })) {
    w.integers("Int32", "GapStatus", n, [&](std::size_t i) { return el[i].result.gapStatus; });
    w.reals("Gap", n, 1, [&](std::size_t i, int) { return el[i].result.gap; });
    w.reals("GapForce", n, 1, [&](std::size_t i, int) { return el[i].result.gapForce; });
  }
  out << "      </CellData>\n";
}

void Cells(Writer& w, std::ostream& out, const ResultModel& model) {
  const auto& el = model.elements;
  std::vector<long long> connectivity, offsets;
  for (const ResultElement& e : el) {
    // Node numbers start at 1 and VTK point indices at 0.
    for (const std::int32_t node : e.cell.nodes) connectivity.push_back(node - 1);
    offsets.push_back(static_cast<long long>(connectivity.size()));
  }
  out << "      <Cells>\n";
  w.integers("Int32", "connectivity", connectivity.size(), [&](std::size_t i) { return connectivity[i]; });
  w.integers("Int32", "offsets", offsets.size(), [&](std::size_t i) { return offsets[i]; });
  // Written unchanged, so the type stored in a cell must be VTK's own cell type number.
  w.integers("UInt8", "types", el.size(), [&](std::size_t i) { return el[i].cell.type; });
  out << "      </Cells>\n";
}

}  // namespace

void WriteVtu(std::ostream& out, const ResultModel& model) {
  Writer w(out);
  out << "<?xml version=\"1.0\"?>\n";
  out << "<VTKFile type=\"UnstructuredGrid\" version=\"0.1\" byte_order=\"LittleEndian\">\n";
  out << "  <!-- " << XmlText(model.title, true) << " -->\n";
  out << "  <UnstructuredGrid>\n";
  out << "    <FieldData>\n";
  out << "      <DataArray type=\"Float32\" Name=\"LoadFactor\" NumberOfTuples=\"1\" format=\"ascii\">"
      << RealText(model.loadFactor) << "</DataArray>\n";
  out << "    </FieldData>\n";
  // The counts must equal the tuples written below: one point per coordinate entry and one cell
  // per element, including elements without nodes.
  out << "    <Piece NumberOfPoints=\"" << model.coordinates.size() << "\" NumberOfCells=\"" << model.elements.size()
      << "\">\n";
  PointData(w, out, model);
  CellData(w, out, model);
  out << "      <Points>\n";
  w.vectors("", model.coordinates);
  out << "      </Points>\n";
  Cells(w, out, model);
  out << "    </Piece>\n";
  out << "  </UnstructuredGrid>\n";
  out << "</VTKFile>\n";
}

}  // namespace fea
