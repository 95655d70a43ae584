#include "core/output/ResultModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base/Stop.hpp"
#include "core/solution/ElementLoop.hpp"

namespace fea {
namespace {

// Swallows the lines that the repeated element loops would otherwise print a second time.
class DiscardingSink : public LineSink {
 public:
  void record(std::string_view) override {}
};

// The words of the problem arrays, from position 1 up to the first free
// position: the passes write only the element work arrays and the force
// vector; the profile matrix behind them is never assembled into.
std::size_t ArrayWords(const AnalysisRun& run) {
  // The count can reach limit + 1, one more than the pool's limit; the spare word of the pool
  // covers it.
  const std::int64_t used = std::min<std::int64_t>(run.layout.firstFree, std::int64_t{run.area.limit()} + 1);
  return static_cast<std::size_t>(std::max<std::int64_t>(used, 0));
}

// Everything the passes may change, as it was before them; put back when
// the guard goes out of scope, however the passes end.
class RunState {
 public:
  // A copy would restore the state a second time when it is destroyed, so copying is ruled out.
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
  explicit RunState(AnalysisRun& run)
      : run_(run),
        words_(run.area.at(1), run.area.at(1) + ArrayWords(run)),
        gapStatus_(run.shared.gapStatus),
        currentElement_(run.shared.currentElement),
        listing_(run.shared.listing),
        screen_(run.shared.screen),
        results_(run.shared.results) {}

  // The pointers matter as much as the numbers: during the passes they refer to local objects of
  // CollectResults, and would dangle after it if they were not set back.
  ~RunState() {
    std::copy(words_.begin(), words_.end(), run_.area.at(1));
    run_.shared.gapStatus = gapStatus_;
    run_.shared.currentElement = currentElement_;
    run_.shared.listing = listing_;
    run_.shared.screen = screen_;
    run_.shared.results = results_;
  }

 private:
  AnalysisRun& run_;
  std::vector<Word> words_;
  GapStatusTable gapStatus_;
  CurrentElement currentElement_;
  LineSink* listing_;
  LineSink* screen_;
  ElementResults* results_;
};

// Removes blanks at the end only; a title of nothing but blanks becomes empty.
std::string TrimmedTitle(const std::string& title) {
  const std::size_t last = title.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : title.substr(0, last + 1);
}

// Puts the values of one node's dofs into its translation and rotation
// vectors: dofs 1..min(NF, ND) are translations; the rotations are dofs 4-6
// in 3D and dof 3 (about z) in 2D.
void SpreadDofs(const std::vector<Real>& value, const ResultModel& model, Vec3& translation, Vec3* rotation) {
  // In a 2D model with three dofs per node, two values are translations and the third is the
  // rotation about z. Callers pass a rotation vector only when hasRotations is set, which
  // guarantees the three or six values read here.
  const std::size_t translations = static_cast<std::size_t>(std::min<int>(model.dofPerNode, std::min(model.dimension, 3)));
  for (std::size_t i = 0; i < translations; ++i) translation[i] = value[i];
  if (rotation == nullptr) return;
  if (model.dimension == 3) {
    for (std::size_t i = 0; i < 3; ++i) (*rotation)[i] = value[3 + i];
  } else {
    (*rotation)[2] = value[2];
  }
}

// Splits the nodal table into displacements and loads, since one entry means a prescribed
// displacement on a restrained dof and a force on a free one.
void NodalValues(const AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  const ModelArrays& a = run.arrays;
  const int nn = c.nodeCount, nd = c.dimensionCount, nf = c.dofPerNode;
  const std::size_t count = static_cast<std::size_t>(nn);
  model.coordinates.assign(count, Vec3{});
  model.displacements.assign(count, Vec3{});
  if (model.hasRotations) model.rotations.assign(count, Vec3{});
  model.restrained.assign(count, 0);
  model.appliedLoads.assign(count, Vec3{});
  if (model.hasRotations) model.appliedMoments.assign(count, Vec3{});
  std::vector<Real> value(static_cast<std::size_t>(nf)), load(static_cast<std::size_t>(nf));
  for (int n = 1; n <= nn; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int d = 1; d <= std::min(nd, 3); ++d) model.coordinates[k][static_cast<std::size_t>(d - 1)] = a.nodeCoordinates(d, n);
    for (int i = 1; i <= nf; ++i) {
      Real v = a.nodalLoadTable(i, n) * run.shared.loadFactor;
      Real p = FEA_R(0.0);
      const std::int32_t equation = std::abs(a.dofTable(i, n));
      // With an entry of 0.5 and a load factor of 2, a free dof of equation 7 gets load 1.0 and
      // the displacement of equation 7. Without an equation the same entry is a displacement of
      // 1.0 with no applied load.
      if (equation > 0) {
        p = v;
        v = a.totalDisplacements(equation);
      } else if (i <= 8) {
        // Bit i - 1 stands for dof i, so restraints on dofs 1 and 3 give 1 + 4 = 5. The mask is
        // one byte, hence the limit of eight.
        model.restrained[k] = static_cast<std::uint8_t>(model.restrained[k] | (1u << (i - 1)));
      }
      value[static_cast<std::size_t>(i - 1)] = v;
      load[static_cast<std::size_t>(i - 1)] = p;
    }
    SpreadDofs(value, model, model.displacements[k], model.hasRotations ? &model.rotations[k] : nullptr);
    SpreadDofs(load, model, model.appliedLoads[k], model.hasRotations ? &model.appliedMoments[k] : nullptr);
  }
}

// The reaction listing's values: ForceVector cleared, the element residuals
// assembled by node and dof, negated.
void Reactions(AnalysisRun& quiet, ResultModel& model) {
  const ModelControl& c = quiet.control;
  const int nn = c.nodeCount, nf = c.dofPerNode;
  RealArray force = quiet.arrays.forceVector;
  // Here the force vector is numbered by node and dof and not by equation, so restrained dofs have
  // a place too. With two dofs per node, dof 1 of node 3 is entry 2 * 2 + 1 = 5.
  for (int k = 1; k <= nf * nn; ++k) force(k) = FEA_R(0.0);
  ElementLoop(quiet, FormResidual, {false, true, true});
  model.reactions.assign(static_cast<std::size_t>(nn), Vec3{});
  if (model.hasRotations) model.reactionMoments.assign(static_cast<std::size_t>(nn), Vec3{});
  std::vector<Real> value(static_cast<std::size_t>(nf));
  for (int n = 1; n <= nn; ++n) {
    const std::size_t k = static_cast<std::size_t>(n - 1);
    for (int i = 1; i <= nf; ++i) value[static_cast<std::size_t>(i - 1)] = -force((n - 1) * nf + i);
    SpreadDofs(value, model, model.reactions[k], model.hasRotations ? &model.reactionMoments[k] : nullptr);
  }
}

// The element loads summed per translation direction: the element force
// vector formed at zero displacement.
void ElementLoadSum(AnalysisRun& quiet, ResultModel& model) {
  const ModelControl& c = quiet.control;
  const int nn = c.nodeCount, nf = c.dofPerNode;
  RealArray u = quiet.arrays.totalDisplacements;
  // Wipes the real displacements in the pool. Anything that needs them has to run before this
  // function, and only the guard in CollectResults brings them back.
  for (int k = 1; k <= c.equationCount; ++k) u(k) = FEA_R(0.0);
  RealArray force = quiet.arrays.forceVector;
  for (int k = 1; k <= nf * nn; ++k) force(k) = FEA_R(0.0);
  ElementLoop(quiet, FormResidual, {false, true, true});
  const int translations = std::min(nf, std::min(c.dimensionCount, 3));
  // Summed in double so that adding many nodes in single precision does not pile up rounding
  // error.
  double sum[3] = {0.0, 0.0, 0.0};
  for (int n = 1; n <= nn; ++n) {
    for (int i = 1; i <= translations; ++i) sum[i - 1] += force((n - 1) * nf + i);
  }
  for (int i = 0; i < 3; ++i) model.elementLoadSum[static_cast<std::size_t>(i)] = static_cast<Real>(sum[i]);
}

// Means over the elements meeting at each node: the extrapolated stresses of
// the continua and the surface stresses and moments of the shells.
void NodalAverages(ResultModel& model) {
  const std::size_t count = model.coordinates.size();
  model.nodalStress.assign(count, Tensor6{});
  model.hasNodalStress.assign(count, 0);
  // Separate counters, because a node can belong to both shells and continua and each mean needs
  // its own divisor.
  std::vector<int> continua(count, 0), shells(count, 0);
  const bool anyShell = std::any_of(model.elements.begin(), model.elements.end(),
                                    [](const ResultElement& e) { return e.result.hasSurfaces; });
  // The shell fields are sized only when a shell exists; the loops below touch them under the same
  // condition.
  if (anyShell) {
    for (auto* field : {&model.nodalShellTop, &model.nodalShellMid, &model.nodalShellBottom, &model.nodalShellMoment}) {
      field->assign(count, Tensor6{});
    }
    model.hasNodalShell.assign(count, 0);
  }
  auto add = [](Tensor6& sum, const Real value[6]) {
    for (std::size_t k = 0; k < 6; ++k) sum[k] += value[k];
  };
  for (const ResultElement& e : model.elements) {
    const ElementResult& r = e.result;
    for (const std::int32_t node : e.cell.nodes) {
      if (node < 1 || static_cast<std::size_t>(node) > count) continue;
      const std::size_t n = static_cast<std::size_t>(node - 1);
      // Surface values belong to the element as a whole, so each node of its cell receives the
      // same ones.
      if (r.hasSurfaces) {
        add(model.nodalShellTop[n], r.top);
        add(model.nodalShellMid[n], r.stress);
        add(model.nodalShellBottom[n], r.bottom);
        add(model.nodalShellMoment[n], r.moment);
        ++shells[n];
      }
    }
    // Node stresses are kept by node entry; the same node may stand in more
    // than one entry of a collapsed element and then counts once per entry.
    for (std::int32_t i = 0; i < r.nodeStressCount; ++i) {
      // Uses the raw connectivity entries and not the cell's nodes, which may be in VTK's order
      // and would give stresses to the wrong node.
      const std::int32_t node = e.entries[static_cast<std::size_t>(i)];
      if (node < 1 || static_cast<std::size_t>(node) > count) continue;
      const std::size_t n = static_cast<std::size_t>(node - 1);
      add(model.nodalStress[n], r.nodeStress[i]);
      ++continua[n];
    }
  }
  for (std::size_t n = 0; n < count; ++n) {
    // Nodes without a contribution keep zeros and a flag of 0, which tells "no value" from a true
    // zero and avoids dividing by zero. Contributions of 10, 20 and 30 give a mean of 20.
    if (continua[n] > 0) {
      model.hasNodalStress[n] = 1;
      for (Real& v : model.nodalStress[n]) v /= static_cast<Real>(continua[n]);
    }
    if (anyShell && shells[n] > 0) {
      model.hasNodalShell[n] = 1;
      for (auto* field : {&model.nodalShellTop, &model.nodalShellMid, &model.nodalShellBottom, &model.nodalShellMoment}) {
        for (Real& v : (*field)[n]) v /= static_cast<Real>(shells[n]);
      }
    }
  }
}

void ElementCells(const AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  const int nen1 = c.connectivityRowLength;
  model.elements.assign(static_cast<std::size_t>(c.elementCount), ResultElement{});
  std::vector<std::int32_t> entries(static_cast<std::size_t>(c.nodesPerElement));
  for (int n = 1; n <= c.elementCount; ++n) {
    const IntArray column = run.arrays.connectivityTable.column(n);
    ResultElement& e = model.elements[static_cast<std::size_t>(n - 1)];
    e.material = column(nen1 - 2);
    e.propertySet = column(nen1 - 1);
    e.type = column(nen1);
    for (int i = 1; i <= c.nodesPerElement; ++i) entries[static_cast<std::size_t>(i - 1)] = column(i);
    e.cell = ElementCell(run.shared.elementTypes->cell(e.type), entries);
    e.perRadian = run.shared.elementTypes->has(e.type, kPerRadian);
    e.entries = entries;
  }
}

}  // namespace

// Fills the model and returns false when an element pass stopped the run's calculation. The model
// is then only partly filled, and PlotCommand writes no files from it.
bool CollectResults(AnalysisRun& run, ResultModel& model) {
  const ModelControl& c = run.control;
  model.title = TrimmedTitle(run.shared.title);
  model.dimension = c.dimensionCount;
  model.dofPerNode = c.dofPerNode;
  model.loadFactor = run.shared.loadFactor;
  model.hasRotations = (c.dimensionCount == 3 && c.dofPerNode == 6) || (c.dimensionCount == 2 && c.dofPerNode == 3);
  NodalValues(run, model);
  ElementCells(run, model);

  ElementResults recorded(c.elementCount);
  bool complete = true;
  {
    // Declared before the redirection below so that it saves the original pointers, and inside its
    // own block so that the state is back before the averaging starts.
    const RunState state(run);
    DiscardingSink discard;
    AnalysisRun quiet{run.file, discard, discard, run.shared, run.routine, run.area, run.control, run.layout, run.arrays};
    run.shared.listing = &discard;
    run.shared.screen = &discard;
    try {
      Reactions(quiet, model);
      // A stress pass of its own: the gap counter starts again at the first gap.
      run.shared.gapStatus.counter = 0;
      run.shared.gapStatus.changes = 0;
      run.shared.results = &recorded;
      ElementLoop(quiet, ReportStresses, {});
      // Has to be the last pass: it sets the displacements to zero, and the stresses before it
      // need the real ones.
      ElementLoadSum(quiet, model);
    } catch (const ProgramStop&) {
      complete = false;
    }
  }
  // Must precede NodalAverages, which reads the results from the model's elements.
  for (int n = 1; n <= c.elementCount; ++n) model.elements[static_cast<std::size_t>(n - 1)].result = recorded.at(n);
  model.points = recorded.points();
  NodalAverages(model);
  return complete;
}

Real VonMises(const Real s[6]) {
  const double xx = s[0], yy = s[1], zz = s[2], xy = s[3], yz = s[4], xz = s[5];
  // The variable holds the square of the von Mises stress, three times the invariant usually
  // called J2. A single stress of 100 gives (10000 + 0 + 10000) / 2 = 10000, hence 100; a pure
  // shear of 10 gives the root of 300, about 17.3.
  const double j2 = ((xx - yy) * (xx - yy) + (yy - zz) * (yy - zz) + (zz - xx) * (zz - xx)) / 2.0 +
                    3.0 * (xy * xy + yz * yz + xz * xz);
  return static_cast<Real>(std::sqrt(j2));
}

Real VonMises(const Tensor6& s) { return VonMises(s.data()); }

// The roots of the characteristic cubic by the trigonometric form.
std::array<Real, 3> PrincipalStresses(const Real s[6]) {
  const double xx = s[0], yy = s[1], zz = s[2], xy = s[3], yz = s[4], xz = s[5];
  const double q = (xx + yy + zz) / 3.0;
  const double p1 = xy * xy + yz * yz + xz * xz;
  const double p2 = (xx - q) * (xx - q) + (yy - q) * (yy - q) + (zz - q) * (zz - q) + 2.0 * p1;
  // Equal normal stresses without shear have no deviator; p would be zero and the divisions below
  // would fail, so the mean is returned three times.
  if (p2 <= 0.0) return {static_cast<Real>(q), static_cast<Real>(q), static_cast<Real>(q)};
  const double p = std::sqrt(p2 / 6.0);
  const double b[6] = {(xx - q) / p, (yy - q) / p, (zz - q) / p, xy / p, yz / p, xz / p};
  const double detB = b[0] * (b[1] * b[2] - b[4] * b[4]) - b[3] * (b[3] * b[2] - b[4] * b[5]) +
                      b[5] * (b[3] * b[4] - b[1] * b[5]);
  // Rounding can push the value slightly past 1 or -1, where acos would give NaN.
  const double r = std::clamp(detB / 2.0, -1.0, 1.0);
  const double phi = std::acos(r) / 3.0;
  const double pi = std::acos(-1.0);
  // The angle lies between 0 and pi / 3, so s1 is the largest root and s3 the smallest; the middle
  // one follows from the sum 3q. For a single stress of 100, q and p are 33.3 and the angle is 0,
  // which gives 100, 0 and 0.
  const double s1 = q + 2.0 * p * std::cos(phi);
  const double s3 = q + 2.0 * p * std::cos(phi + 2.0 * pi / 3.0);
  const double s2 = 3.0 * q - s1 - s3;
  return {static_cast<Real>(s1), static_cast<Real>(s2), static_cast<Real>(s3)};
}

std::string ExactReal(Real value) {
  // Infinities are written as "nan" as well.
  if (!std::isfinite(value)) return "nan";
  if (value == FEA_R(0.0)) return "0";  // also for -0
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", kExactRealDigits, static_cast<double>(value));
  return text;
}

std::string XmlText(const std::string& text, bool insideComment) {
  std::string s;
  for (const char ch : text) {
    switch (ch) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += insideComment ? "\"" : "&quot;"; break;
      // XML forbids two hyphens in a row inside a comment, so a blank is put between them: "a--b"
      // becomes "a- -b".
      case '-': s += insideComment && !s.empty() && s.back() == '-' ? " -" : "-"; break;
      // Works byte by byte: control characters, tabs and line ends included, and anything beyond
      // plain ASCII turn into a question mark, so a two-byte UTF-8 letter gives two.
      default: s += static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f ? '?' : ch; break;
    }
  }
  return s;
}

}  // namespace fea
