#include "core/output/ResultTables.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>

#include "core/output/OutputFile.hpp"
#include "core/output/PlotCommand.hpp"
#include "core/base/NumberFormat.hpp"

namespace fea {
namespace {

constexpr const char* kAxes[3] = {"X", "Y", "Z"};
// The order must stay that of Tensor6 and of the stress arrays, since the same index picks both
// the label and the value.
constexpr const char* kTensor[6] = {"SXX", "SYY", "SZZ", "SXY", "SYZ", "SXZ"};
// Labels for the six values of endA and endB by index. WriteMemberTable also derives its column
// names from them, so a change here renames columns in the table.
constexpr const char* kForces[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};

// The summary's numbers in the listing's exponent form.
std::string Number(Real value) { return FormatExponent(value, 12, 5); }

// Equilibrium is trusted to this fraction of the model's largest reaction or
// load total: three times the square root of the rounding unit of the reals
// (1.0E-03 in single precision), as a factored profile of a well-posed model
// keeps about half the digits of the reals.
const double kEquilibriumTolerance = 3.0 * std::sqrt(static_cast<double>(std::numeric_limits<Real>::epsilon()));

// A running maximum or minimum with a description of where it occurred. `found` separates "nothing
// offered yet" from a true zero, so the first finite candidate is taken whatever its sign: a
// maximum over -5 and -2 takes -5, then -2, and does not stay at the initial 0.
struct Extreme {
  Real value = FEA_R(0.0);
  std::string where;
  bool found = false;
  // Keeps the candidate when it is larger (largest) or smaller (!largest).
  void offer(Real candidate, bool largest, const std::function<std::string()>& place) {
    // A NaN compares false with everything, so without this test it would pass the next line and
    // replace the value held.
    if (!std::isfinite(candidate)) return;
    // An equal candidate is turned away, so the first place met keeps a tie, the lowest number
    // when offers run in ascending order. Returning here also avoids building the place text,
    // which is made only for a candidate that wins.
    if (found && (largest ? candidate <= value : candidate >= value)) return;
    value = candidate;
    where = place();
    found = true;
  }
};

std::string PointPlace(const PointStress& p) {
  return "ELEM " + std::to_string(p.element) + " POINT " + std::to_string(p.point) + " AT (" + ExactReal(p.position[0]) +
         ", " + ExactReal(p.position[1]) + ", " + ExactReal(p.position[2]) + ")";
}

// Reports the largest single component and the largest vector length, which may be at different
// nodes. Components compete by absolute value, but the text kept in `where` carries the signed
// number: for (0.1, -0.3, 0.2) the offer is 0.3 and the line shows -0.3 in direction Y.
void LargestNodal(std::vector<std::string>& lines, const std::string& what, const std::vector<Vec3>& values) {
  Extreme component, magnitude;
  for (std::size_t n = 0; n < values.size(); ++n) {
    const Vec3& v = values[n];
    for (std::size_t k = 0; k < 3; ++k) {
      component.offer(std::fabs(v[k]), true, [&] {
        return Number(v[k]) + "  NODE " + std::to_string(n + 1) + " DIRECTION " + kAxes[k];
      });
    }
    const Real length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    magnitude.offer(length, true, [&] { return "NODE " + std::to_string(n + 1); });
  }
  // True with no nodes, or with no finite component at any of them; then neither line is written.
  if (!component.found) return;
  lines.push_back("LARGEST " + what + " COMPONENT " + component.where);
  lines.push_back("LARGEST " + what + " MAGNITUDE " + Number(magnitude.value) + "  " + magnitude.where);
}

// The label of a result in its column, wide enough for the longest
// ("SHELL TOP VON MISES").
std::string ResultLabel(const std::string& label) {
  std::string name = label;
  // The larger of the two sizes is used because resize would otherwise cut off a label longer than
  // 19 characters.
  name.resize(std::max<std::size_t>(name.size(), 19), ' ');
  return name;
}

void MaxLine(std::vector<std::string>& lines, const std::string& label, const Extreme& max) {
  if (!max.found) return;
  lines.push_back("  " + ResultLabel(label) + " MAX " + Number(max.value) + "  " + max.where);
}

void MaxMinLine(std::vector<std::string>& lines, const std::string& label, const Extreme& max, const Extreme& min) {
  // Testing `max` is enough because callers offer the same candidates to both extremes, so one is
  // found exactly when the other is.
  if (!max.found) return;
  MaxLine(lines, label, max);
  // Blanks as wide as the padded label put MIN directly under MAX.
  lines.push_back("  " + std::string(ResultLabel(label).size(), ' ') + " MIN " + Number(min.value) + "  " + min.where);
}

// Scans the elements once and keeps axial forces, beam end forces and gap forces apart, each
// guarded by its own flag, so that the default values of elements without such a result do not
// compete. Both ends of a beam compete for the same component, and the place names the end that
// won.
void MemberExtremes(std::vector<std::string>& lines, const ResultModel& model) {
  Extreme fmax, fmin;
  Extreme emax[6], emin[6];
  Extreme gap;
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const ElementResult& r = model.elements[i].result;
    const std::string elem = "ELEM " + std::to_string(i + 1);
    if (r.hasAxialForce) {
      fmax.offer(r.axialForce, true, [&] { return elem; });
      fmin.offer(r.axialForce, false, [&] { return elem; });
    }
    if (r.hasEndForces) {
      for (int k = 0; k < 6; ++k) {
        emax[k].offer(r.endA[k], true, [&] { return elem + " A-END"; });
        emin[k].offer(r.endA[k], false, [&] { return elem + " A-END"; });
        emax[k].offer(r.endB[k], true, [&] { return elem + " B-END"; });
        emin[k].offer(r.endB[k], false, [&] { return elem + " B-END"; });
      }
    }
    // Gaps track the smallest force alone, so their line has no MAX partner.
    if (r.gapStatus != 0) gap.offer(r.gapForce, false, [&] { return elem; });
  }
  MaxMinLine(lines, "AXIAL FORCE", fmax, fmin);
  for (int k = 0; k < 6; ++k) MaxMinLine(lines, std::string("BEAM END ") + kForces[k], emax[k], emin[k]);
  if (gap.found) lines.push_back("  GAP FORCE              MIN " + Number(gap.value) + "  " + gap.where);
}

void ContinuumExtremes(std::vector<std::string>& lines, const ResultModel& model) {
  if (model.points.empty()) return;
  Extreme smax[6], smin[6], p1max, p1min, p3max, p3min, mises, misesMin;
  for (const PointStress& p : model.points) {
    // Holds the point by reference, which is sound because offer calls it at once, within the same
    // pass of the loop.
    const auto place = [&] { return PointPlace(p); };
    for (int k = 0; k < 6; ++k) {
      smax[k].offer(p.stress[k], true, place);
      smin[k].offer(p.stress[k], false, place);
    }
    // Sorted largest first, so index 0 is S1 and index 2 is S3. The middle principal stress is not
    // summarized here, though WritePointTable lists it.
    const std::array<Real, 3> s = PrincipalStresses(p.stress);
    p1max.offer(s[0], true, place);
    p1min.offer(s[0], false, place);
    p3max.offer(s[2], true, place);
    p3min.offer(s[2], false, place);
    mises.offer(VonMises(p.stress), true, place);
  }
  const int components = model.dimension == 2 ? 4 : 6;
  // Indices into kTensor for the 2D order of lines: SXX, SYY, SXY, then SZZ. SYZ and SXZ are left
  // out in 2D.
  static const int order2d[4] = {0, 1, 3, 2};
  for (int c = 0; c < components; ++c) {
    const int k = model.dimension == 2 ? order2d[c] : c;
    MaxMinLine(lines, kTensor[k], smax[k], smin[k]);
  }
  MaxMinLine(lines, "PRINCIPAL S1", p1max, p1min);
  MaxMinLine(lines, "PRINCIPAL S3", p3max, p3min);
  MaxLine(lines, "VON MISES", mises);
}

// Runs the same search for each shell surface, with `pick` choosing the array to read; the middle
// surface is the element's `stress`. The extremes are declared inside the surface loop so that
// each surface starts afresh.
void ShellExtremes(std::vector<std::string>& lines, const ResultModel& model) {
  struct Surface {
    const char* label;
    const Real* (*pick)(const ElementResult&);
  };
  static const Surface surfaces[3] = {
      {"TOP", [](const ElementResult& r) { return static_cast<const Real*>(r.top); }},
      {"MID", [](const ElementResult& r) { return static_cast<const Real*>(r.stress); }},
      {"BOT", [](const ElementResult& r) { return static_cast<const Real*>(r.bottom); }},
  };
  bool any = false;
  for (const ResultElement& e : model.elements) any = any || e.result.hasSurfaces;
  if (!any) return;
  for (const Surface& surface : surfaces) {
    Extreme p1max, p1min, p3max, p3min, mises;
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
      const ElementResult& r = model.elements[i].result;
      if (!r.hasSurfaces) continue;
      const Real* s = surface.pick(r);
      const auto place = [&] { return "ELEM " + std::to_string(i + 1) + " CENTROID"; };
      const std::array<Real, 3> principal = PrincipalStresses(s);
      p1max.offer(principal[0], true, place);
      p1min.offer(principal[0], false, place);
      p3max.offer(principal[2], true, place);
      p3min.offer(principal[2], false, place);
      mises.offer(VonMises(s), true, place);
    }
    // A plate in bending alone has no membrane stress: its MID lines would be zeros.
    if (mises.value == FEA_R(0.0) && std::string(surface.label) == "MID") continue;
    MaxMinLine(lines, std::string("SHELL ") + surface.label + " S1", p1max, p1min);
    MaxMinLine(lines, std::string("SHELL ") + surface.label + " S3", p3max, p3min);
    MaxLine(lines, std::string("SHELL ") + surface.label + " VON MISES", mises);
  }
}

// Per translation direction: the support reactions (restrained dofs) against
// the applied loads (nodal loads of the free dofs and the element loads).
void Equilibrium(std::vector<std::string>& lines, const ResultModel& model) {
  const std::size_t directions = static_cast<std::size_t>(std::min(model.dofPerNode, std::min(model.dimension, 3)));
  bool ring = false;
  for (const ResultElement& e : model.elements) ring = ring || e.perRadian;
  lines.push_back("EQUILIBRIUM: SUPPORT REACTIONS AGAINST APPLIED LOADS (NODAL AND ELEMENT LOADS)");
  lines.push_back("  DIRECTION   REACTIONS     LOADS         REACTIONS + LOADS   RELATIVE");
  std::vector<std::string> warnings;
  // The model's size of force: the largest total of reaction or load magnitudes of any direction.
  double scale = 0.0;
  for (std::size_t k = 0; k < directions; ++k) {
    double reactionsAbs = 0.0, loadsAbs = std::fabs(model.elementLoadSum[k]);
    for (std::size_t n = 0; n < model.reactions.size(); ++n) {
      ((model.restrained[n] & (1u << k)) ? reactionsAbs : loadsAbs) +=
          std::fabs((model.restrained[n] & (1u << k)) ? model.reactions[n][k] : model.appliedLoads[n][k]);
    }
    scale = std::max({scale, reactionsAbs, loadsAbs});
  }
  for (std::size_t k = 0; k < directions; ++k) {
    double reactions = 0.0, loads = model.elementLoadSum[k];
    for (std::size_t n = 0; n < model.reactions.size(); ++n) {
      if (model.restrained[n] & (1u << k)) {
        reactions += model.reactions[n][k];
      } else {
        loads += model.appliedLoads[n][k];
      }
    }
    const double balance = reactions + loads;
    const double relative = scale > 0.0 ? std::fabs(balance) / scale : 0.0;
    std::string line = std::string("  ") + kAxes[k] + "        " + Number(static_cast<Real>(reactions)) + "  " +
                       Number(static_cast<Real>(loads)) + "  " + Number(static_cast<Real>(balance)) + "        " +
                       FormatExponent(static_cast<Real>(relative), 10, 2);
    if (ring && k == 0) {
      line += "  (radial: no balance for a ring)";
    } else if (relative > kEquilibriumTolerance) {
      warnings.push_back("WARNING: IN DIRECTION " + std::string(kAxes[k]) +
                         " THE REACTIONS AND THE LOADS DIFFER BY " + FormatExponent(static_cast<Real>(relative), 10, 2) +
                         " OF THEIR SIZE, MORE THAN ROUND-OFF ALLOWS (" +
                         FormatExponent(static_cast<Real>(kEquilibriumTolerance), 10, 2) + ")");
    }
    lines.push_back(line);
  }
  if (warnings.empty()) {
    lines.push_back("  BALANCED WITHIN ROUND-OFF (RELATIVE " + FormatExponent(static_cast<Real>(kEquilibriumTolerance), 10, 2) + ")");
  }
  for (const std::string& w : warnings) lines.push_back(w);
}

// Cells go out as they are, without quoting, so a cell must not contain a comma or a line break.
// An empty cell still gets its separator, which keeps later columns in place.
void Row(std::ostream& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "," : "") << cells[i];
  out << '\n';
}

}  // namespace

bool ResultTablesRequested() {
  const char* value = std::getenv("ANALYSIS_RESULT_TABLES");
  // Only the exact text "1" turns the tables on; an unset variable, "true" or "01" does not. The
  // null test must come first because a std::string cannot be built from a null pointer.
  return value != nullptr && std::string(value) == "1";
}

std::vector<std::string> SummaryLines(const ResultModel& model) {
  std::vector<std::string> lines;
  lines.push_back("RESULTS SUMMARY: " + model.title);
  lines.push_back("LOAD FACTOR " + Number(model.loadFactor));
  LargestNodal(lines, "DISPLACEMENT", model.displacements);
  if (model.hasRotations) LargestNodal(lines, "ROTATION", model.rotations);
  lines.push_back("EXTREME ELEMENT RESULTS (GLOBAL AXES; POINTS AS PRINTED IN THE LISTING)");
  // The element helpers write nothing when they have no results, so an unchanged line count
  // afterwards means that NONE is due.
  const std::size_t before = lines.size();
  MemberExtremes(lines, model);
  ContinuumExtremes(lines, model);
  ShellExtremes(lines, model);
  if (lines.size() == before) lines.push_back("  NONE");
  Equilibrium(lines, model);
  return lines;
}

// Header and rows are built separately and must change together: the same groups, in the same
// order, under the same hasRotations tests. That makes 11 columns without rotations and 17 with
// them. The force columns list the reactions of all nodes, not just the supported ones.
void WriteNodeTable(std::ostream& out, const ResultModel& model) {
  std::vector<std::string> head = {"node", "x", "y", "z", "ux", "uy", "uz"};
  if (model.hasRotations) head.insert(head.end(), {"rx", "ry", "rz"});
  head.insert(head.end(), {"fx", "fy", "fz"});
  if (model.hasRotations) head.insert(head.end(), {"mx", "my", "mz"});
  head.push_back("restrained_dofs");
  Row(out, head);
  for (std::size_t n = 0; n < model.coordinates.size(); ++n) {
    std::vector<std::string> row = {std::to_string(n + 1)};
    auto add = [&](const Vec3& v) {
      for (const Real x : v) row.push_back(ExactReal(x));
    };
    add(model.coordinates[n]);
    add(model.displacements[n]);
    if (model.hasRotations) add(model.rotations[n]);
    add(model.reactions[n]);
    if (model.hasRotations) add(model.reactionMoments[n]);
    std::string dofs;
    // Writes the restrained dof numbers as a run of digits: bits 0, 1 and 5 (value 35) give "126",
    // and a node without restraints gets an empty cell. Eight passes cover the whole byte, and one
    // digit per dof keeps the text unambiguous.
    for (int i = 0; i < 8; ++i) {
      if (model.restrained[n] & (1u << i)) dofs += std::to_string(i + 1);
    }
    row.push_back(dofs);
    Row(out, row);
  }
}

void WritePointTable(std::ostream& out, const ResultModel& model) {
  Row(out, {"element", "type", "point", "surface", "x", "y", "z", "sxx", "syy", "szz", "sxy", "syz", "sxz", "s1", "s2", "s3",
            "von_mises"});
  // Shared by continuum points and shell surfaces so that both fill the same 17 columns. `element`
  // is the 1-based number and must be valid, as it indexes model.elements for the type.
  auto row = [&](std::int32_t element, const std::string& point, const std::string& surface, const Real x[3],
                 const Real s[6]) {
    std::vector<std::string> cells = {std::to_string(element),
                                      std::to_string(model.elements[static_cast<std::size_t>(element - 1)].type), point,
                                      surface};
    for (int k = 0; k < 3; ++k) cells.push_back(ExactReal(x[k]));
    for (int k = 0; k < 6; ++k) cells.push_back(ExactReal(s[k]));
    for (const Real p : PrincipalStresses(s)) cells.push_back(ExactReal(p));
    cells.push_back(ExactReal(VonMises(s)));
    Row(out, cells);
  };
  // Continuum points leave the surface cell empty, which tells them from the shell rows below.
  for (const PointStress& p : model.points) row(p.element, std::to_string(p.point), "", p.position, p.stress);
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const ResultElement& e = model.elements[i];
    if (!e.result.hasSurfaces) continue;
    // The shell's position is the plain mean of its cell's nodes: corners (0,0), (2,0), (2,2) and
    // (0,2) give (1,1). Node numbers are 1-based, so a 0 among them would index outside the
    // coordinates.
    Real centroid[3] = {FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
    for (const std::int32_t node : e.cell.nodes) {
      for (std::size_t k = 0; k < 3; ++k) centroid[k] += model.coordinates[static_cast<std::size_t>(node - 1)][k];
    }
    // The divisor is at least 1, so a cell without nodes yields the origin instead of a division
    // by zero.
    for (Real& c : centroid) c /= static_cast<Real>(std::max<std::size_t>(e.cell.nodes.size(), 1));
    const std::int32_t element = static_cast<std::int32_t>(i + 1);
    row(element, "1", "TOP", centroid, e.result.top);
    row(element, "1", "MID", centroid, e.result.stress);
    row(element, "1", "BOT", centroid, e.result.bottom);
  }
}

// Must stay the exact opposite of the skip test in WriteMemberTable; otherwise a table could be
// written with a header and no rows, or be left out although it has some.
bool HasMemberResults(const ResultModel& model) {
  return std::any_of(model.elements.begin(), model.elements.end(), [](const ResultElement& e) {
    return e.result.hasAxialForce || e.result.hasEndForces || e.result.gapStatus != 0;
  });
}

void WriteMemberTable(std::ostream& out, const ResultModel& model) {
  std::vector<std::string> head = {"element", "type", "axial_force"};
  for (const char* end : {"a", "b"}) {
    for (const char* f : kForces) {
      std::string name = std::string(end) + "_" + f;
      // Turns "a_FX" into "a_fx". The parameter is unsigned char because std::tolower is undefined
      // for negative values other than EOF, which a plain char may hold.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      head.push_back(name);
    }
  }
  head.insert(head.end(), {"gap_status", "gap", "gap_force"});
  Row(out, head);
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const ResultElement& e = model.elements[i];
    const ElementResult& r = e.result;
    if (!r.hasAxialForce && !r.hasEndForces && r.gapStatus == 0) continue;
    // A result that the element lacks becomes an empty cell, so a reader can tell it from a
    // computed zero. The row keeps all 18 columns either way.
    std::vector<std::string> row = {std::to_string(i + 1), std::to_string(e.type), r.hasAxialForce ? ExactReal(r.axialForce) : ""};
    for (int k = 0; k < 6; ++k) row.push_back(r.hasEndForces ? ExactReal(r.endA[k]) : "");
    for (int k = 0; k < 6; ++k) row.push_back(r.hasEndForces ? ExactReal(r.endB[k]) : "");
    row.push_back(r.gapStatus != 0 ? std::to_string(r.gapStatus) : "");
    row.push_back(r.gapStatus != 0 ? ExactReal(r.gap) : "");
    row.push_back(r.gapStatus != 0 ? ExactReal(r.gapForce) : "");
    Row(out, row);
  }
}

// Writes the tables for the current state without consulting ResultTablesRequested; that choice
// rests with the caller. An empty listing path ends the command silently, since the file names are
// derived from it.
void ResultTablesCommand(AnalysisRun& run) {
  const std::string& listing = run.shared.listingPath;
  if (listing.empty()) return;
  ResultModel model;
  // A failed collection stops here, before any file is opened, so a partly filled model does not
  // reach the writers.
  if (!CollectResults(run, model)) {
    run.screen.write(Line(' ').text("RESULT TABLES: the element results could not be formed; no tables written"));
    return;
  }
  std::vector<std::string> written, failed;
  auto write = [&](const std::string& suffix, const std::function<void(std::ostream&)>& body) {
    // Each file is tried on its own, and its name goes to `written` or `failed` by the outcome, so
    // one that cannot be written does not hold back the rest.
    const std::string name = ResultFileName(listing, 1, suffix);
    (WriteOutputFile(name, body) ? written : failed).push_back(name);
  };
  write("-summary.txt", [&](std::ostream& out) {
    for (const std::string& line : SummaryLines(model)) out << line << '\n';
  });
  write("-nodes.csv", [&](std::ostream& out) { WriteNodeTable(out, model); });
  // Shell rows come from the elements, not from model.points, so a model of shells alone still
  // needs the point table.
  const bool shells = std::any_of(model.elements.begin(), model.elements.end(),
                                  [](const ResultElement& e) { return e.result.hasSurfaces; });
  if (!model.points.empty() || shells) write("-points.csv", [&](std::ostream& out) { WritePointTable(out, model); });
  if (HasMemberResults(model)) write("-elements.csv", [&](std::ostream& out) { WriteMemberTable(out, model); });
  Line names(' ');
  names.text("Result tables:");
  for (const std::string& name : written) names.text("  ").text(name);
  // The files written share one line, left out when there are none; each failure gets a line of
  // its own.
  if (!written.empty()) run.screen.write(names);
  for (const std::string& name : failed) run.screen.write(Line(' ').text("RESULT TABLES: cannot write ").text(name));
}

}  // namespace fea
