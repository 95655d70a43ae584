// verify_examples: runs every worked example of examples/ through its program
// (the real analysis3d or analysis2d executable, as a subprocess, with the
// default 16000-word working area), reads the values named in the table below
// out of the listing and compares them with answers that come from outside the
// program: closed-form formulas, a plate series solution, the Lame solution and
// patch tests. It prints one row per check and exits with status 1 when any
// row is out of tolerance or any example fails to run.
//
// Usage: verify_examples <analysis3d> <analysis2d> <examples directory> [<work directory>]
// The listings and screen outputs are written to the work directory
// (default: verify-listings in the current directory).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reference solutions
// ---------------------------------------------------------------------------

// Thick cylinder, inner radius a, outer radius b, inner pressure p (Lame):
// sigma_r = A - B/r^2, sigma_theta = A + B/r^2 with A = p a^2/(b^2 - a^2),
// B = p a^2 b^2/(b^2 - a^2).
struct Lame {
  double a, b, p, E, nu;
  double A() const { return p * a * a / (b * b - a * a); }
  double B() const { return p * a * a * b * b / (b * b - a * a); }
  double radialStress(double r) const { return A() - B() / (r * r); }
  double hoopStress(double r) const { return A() + B() / (r * r); }
  // Plane strain (long cylinder, axial strain 0).
  double planeStrainU(double r) const { return (1 + nu) / E * ((1 - 2 * nu) * A() * r + B() / r); }
  // Open ends (axial stress 0): u = ((1 - nu) A r + (1 + nu) B / r) / E, axial strain -2 nu A / E.
  double openEndU(double r) const { return ((1 - nu) * A() * r + (1 + nu) * B() / r) / E; }
  double openEndAxialStrain() const { return -2 * nu * A() / E; }
};

// Simply supported rectangular plate a x b, uniform pressure q, rigidity D
// (Navier double sine series, terms m, n odd; Timoshenko and Woinowsky-Krieger,
// Theory of Plates and Shells, section 30). w is positive in the load direction.
struct Navier {
  double a, b, q, D, nu;
  int terms = 400;
  void at(double x, double y, double& w, double& mx, double& my) const {
    const double pi = std::numbers::pi;
    w = mx = my = 0.0;
    for (int m = 1; m < terms; m += 2) {
      for (int n = 1; n < terms; n += 2) {
        const double am = m * pi / a, bn = n * pi / b;
        const double s = std::sin(am * x) * std::sin(bn * y);
        const double c = 16.0 * q / (pi * pi * m * n * (am * am + bn * bn) * (am * am + bn * bn));
        w += c / D * s;
        mx += c * (am * am + nu * bn * bn) * s;
        my += c * (bn * bn + nu * am * am) * s;
      }
    }
  }
  double deflection(double x, double y) const {
    double w, mx, my;
    at(x, y, w, mx, my);
    return w;
  }
  double momentX(double x, double y) const {
    double w, mx, my;
    at(x, y, w, mx, my);
    return mx;
  }
  double momentY(double x, double y) const {
    double w, mx, my;
    at(x, y, w, mx, my);
    return my;
  }
};

// ---------------------------------------------------------------------------
// Listing reader
// ---------------------------------------------------------------------------

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool IsInteger(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A number as the listing prints it: fixed, exponent (".1234E+02") or the
// exponent form without its letter for exponents beyond 99 (".1234+100").
std::optional<double> Number(const std::string& t) {
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str()) return std::nullopt;
  if (*end == '\0') return v;
  if ((*end == '+' || *end == '-') && t.find_first_of("eE") == std::string::npos) {
    const std::size_t split = static_cast<std::size_t>(end - t.c_str());
    const std::string mantissa = t.substr(0, split), exponent = t.substr(split);
    char* exponentEnd = nullptr;
    const double power = std::strtod(exponent.c_str(), &exponentEnd);
    if (*exponentEnd == '\0' && mantissa.find('.') != std::string::npos) return v * std::pow(10.0, power);
  }
  return std::nullopt;
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  for (const std::string& t : Tokens(text)) {
    if (auto v = Number(t)) out.push_back(*v);
  }
  return out;
}

// The integer that follows the word ITERATION on a page heading line.
int IterationOf(const std::string& line) {
  const std::size_t at = line.rfind("ITERATION");
  if (at == std::string::npos) return 0;
  return std::atoi(line.c_str() + at + 9);
}

struct Listing {
  // iteration -> node -> dof values (coordinates removed)
  std::map<int, std::map<int, std::vector<double>>> displacements;
  // iteration -> the lines of its element stress pages
  std::map<int, std::vector<std::string>> stressLines;
  // the last complete reaction listing: node -> values, and its sums
  std::map<int, std::vector<double>> reactions;
  std::vector<double> reactionSum;
  int gapReports = 0;
};

Listing ReadListing(const fs::path& path) {
  Listing out;
  std::ifstream in(path);
  enum class Page { Other, Displacements, Stresses, Reactions } page = Page::Other;
  int iteration = 0, coordinates = 0;
  bool skipTitle = false;
  std::map<int, std::vector<double>> reactions;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("1", 0) == 0 && line.find("ANALYSIS MODULE  VERSION") != std::string::npos) {
      page = Page::Other;
      skipTitle = true;
      continue;
    }
    if (skipTitle) {  // the model's title line follows every page heading
      skipTitle = false;
      continue;
    }
    if (line.find("NODAL DISPLACEMENT SOLUTION") != std::string::npos) {
      page = Page::Displacements;
      iteration = IterationOf(line);
      continue;
    }
    if (line.find("ELEMENT STRESS SOLUTION") != std::string::npos) {
      page = Page::Stresses;
      iteration = IterationOf(line);
      continue;
    }
    if (line.find("NODAL REACTIONS") != std::string::npos) {
      page = Page::Reactions;
      continue;
    }
    if (line.find("COMPLETED WITH") != std::string::npos && line.find("NONCONVERGED") != std::string::npos) {
      ++out.gapReports;
      continue;
    }
    const std::vector<std::string> t = Tokens(line);
    if (t.empty()) continue;
    switch (page) {
      case Page::Displacements: {
        if (t[0] == "NODE") {
          coordinates = 0;
          for (const std::string& w : t) {
            if (w.find("COORD") != std::string::npos) ++coordinates;
          }
        } else if (IsInteger(t[0])) {
          std::vector<double> v = Numbers(line);
          if (static_cast<int>(v.size()) > 1 + coordinates) {
            out.displacements[iteration][std::atoi(t[0].c_str())] =
                std::vector<double>(v.begin() + 1 + coordinates, v.end());
          }
        }
        break;
      }
      case Page::Stresses:
        out.stressLines[iteration].push_back(line);
        break;
      case Page::Reactions:
        if (IsInteger(t[0])) {
          std::vector<double> v = Numbers(line);
          reactions[std::atoi(t[0].c_str())] = std::vector<double>(v.begin() + 1, v.end());
        } else if (t[0] == "SUM") {
          out.reactions = reactions;
          reactions.clear();
          out.reactionSum = Numbers(line);
        }
        break;
      case Page::Other:
        break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The checks
// ---------------------------------------------------------------------------

enum class Kind { Displacement, Reaction, ReactionSum, Element, GapIterations };

struct Pick {
  Kind kind;
  int a = 0;           // node or element
  int b = 0;           // dof, or the index of the number on the element line (from 1)
  int iteration = 0;   // 0: the last one in the listing
  std::string label;   // element values: the number(s) after this text; empty: the element's own line
  int line = 0;        // element values without label: 0 = the element's first line, 1 = the next
};

Pick Displacement(int node, int dof, int iteration = 0) { return {Kind::Displacement, node, dof, iteration, "", 0}; }
Pick Reaction(int node, int dof) { return {Kind::Reaction, node, dof, 0, "", 0}; }
Pick ReactionSum(int dof) { return {Kind::ReactionSum, 0, dof, 0, "", 0}; }
// The index-th number after `label` in the block of element e (label "" = the
// element's line `line`, counting every number on it, element number included).
Pick Element(int e, const std::string& label, int index, int line = 0, int iteration = 0) {
  return {Kind::Element, e, index, iteration, label, line};
}
Pick GapIterations() { return {Kind::GapIterations, 0, 0, 0, "", 0}; }

struct Check {
  std::string example;
  std::string quantity;
  Pick pick;
  double reference;
  double tolerance;    // on the relative difference
  double scale = 0.0;  // denominator of the relative difference; 0: |reference|
};

std::string Describe(const Pick& p) {
  std::ostringstream s;
  switch (p.kind) {
    case Kind::Displacement: s << "node " << p.a << " dof " << p.b; break;
    case Kind::Reaction: s << "reaction node " << p.a << " dof " << p.b; break;
    case Kind::ReactionSum: s << "reaction sum dof " << p.b; break;
    case Kind::Element:
      s << "elem " << p.a;
      if (!p.label.empty()) s << " " << p.label << " #" << p.b;
      else s << " line " << p.line + 1 << " #" << p.b;
      break;
    case Kind::GapIterations: s << "gap iterations"; break;
  }
  if (p.iteration != 0) s << ", iter " << p.iteration;
  return s.str();
}

std::optional<double> Extract(const Listing& l, const Pick& p, std::string& why) {
  auto fail = [&why](const std::string& reason) -> std::optional<double> {
    why = reason;
    return std::nullopt;
  };
  auto lastKey = [](const auto& map) { return map.empty() ? 0 : map.rbegin()->first; };
  switch (p.kind) {
    case Kind::Displacement: {
      const int it = p.iteration != 0 ? p.iteration : lastKey(l.displacements);
      const auto page = l.displacements.find(it);
      if (page == l.displacements.end()) return fail("no displacement listing");
      const auto node = page->second.find(p.a);
      if (node == page->second.end() || p.b < 1 || p.b > static_cast<int>(node->second.size())) {
        return fail("no such node or dof");
      }
      return node->second[static_cast<std::size_t>(p.b - 1)];
    }
    case Kind::Reaction: {
      const auto node = l.reactions.find(p.a);
      if (node == l.reactions.end() || p.b < 1 || p.b > static_cast<int>(node->second.size())) {
        return fail("no reaction listing for it");
      }
      return node->second[static_cast<std::size_t>(p.b - 1)];
    }
    case Kind::ReactionSum:
      if (p.b < 1 || p.b > static_cast<int>(l.reactionSum.size())) return fail("no reaction sums");
      return l.reactionSum[static_cast<std::size_t>(p.b - 1)];
    case Kind::GapIterations:
      return static_cast<double>(l.gapReports);
    case Kind::Element: {
      const int it = p.iteration != 0 ? p.iteration : lastKey(l.stressLines);
      const auto section = l.stressLines.find(it);
      if (section == l.stressLines.end()) return fail("no element stress pages");
      // The element's block: from its own line (first word its number, or
      // "ELEM=" and its number) to the next element's line.
      const std::vector<std::string>& lines = section->second;
      std::vector<std::string> block;
      bool inside = false;
      for (const std::string& text : lines) {
        const std::vector<std::string> t = Tokens(text);
        int number = -1;
        if (!t.empty() && IsInteger(t[0])) number = std::atoi(t[0].c_str());
        if (t.size() > 1 && t[0] == "ELEM=" && IsInteger(t[1])) number = std::atoi(t[1].c_str());
        if (number >= 0) {
          if (inside) break;
          inside = number == p.a;
        }
        if (inside) block.push_back(text);
      }
      if (block.empty()) return fail("element not found");
      std::vector<double> values;
      if (p.label.empty()) {
        if (p.line >= static_cast<int>(block.size())) return fail("element line missing");
        values = Numbers(block[static_cast<std::size_t>(p.line)]);
      } else {
        for (const std::string& text : block) {
          const std::size_t at = text.find(p.label);
          if (at == std::string::npos) continue;
          values = Numbers(text.substr(at + p.label.size()));
          break;
        }
        if (values.empty()) return fail("label " + p.label + " not found");
      }
      if (p.b < 1 || p.b > static_cast<int>(values.size())) return fail("value missing");
      return values[static_cast<std::size_t>(p.b - 1)];
    }
  }
  return std::nullopt;
}

std::vector<Check> Checks() {
  std::vector<Check> c;
  const double pi = std::numbers::pi;
  const double sqrt2 = std::sqrt(2.0);
  const double exact = 1.0e-3;  // exact answers: 4 printed digits and single precision

  // Two-bar truss: E A = 1000, L1 = 1, L2 = sqrt 2, P = 10 down at node 2.
  {
    const std::string x = "truss3d.dat";
    const double EA = 1000.0, P = 10.0;
    c.push_back({x, "u2 = -P L1/(EA)", Displacement(2, 1), -P / EA, exact});
    c.push_back({x, "v2 = -(1 + 2 sqrt2) P/(EA)", Displacement(2, 2), -(1.0 + 2.0 * sqrt2) * P / EA, exact});
    c.push_back({x, "bar 1 force = -P", Element(1, "", 7), -P, exact});
    c.push_back({x, "bar 2 force = sqrt2 P", Element(2, "", 7), sqrt2 * P, exact});
    c.push_back({x, "reaction node 1 x = P", Reaction(1, 1), P, exact});
    c.push_back({x, "reaction node 3 y = P", Reaction(3, 2), P, exact});
  }
  // Tripod of bars (E A = 1000, L = 5, cos b = 0.6) on a spring k = 84, P = 30.
  {
    const std::string x = "truss3d-spring-tripod.dat";
    const double EAL = 1000.0 / 5.0, cb = 0.6, sb = 0.8, k = 84.0, P = 30.0;
    const double d = P / (k + 3.0 * EAL * cb * cb);
    c.push_back({x, "apex w = -P/(k + 3 EA/L cos^2 b)", Displacement(5, 3), -d, exact});
    c.push_back({x, "bar force = -EA/L d cos b", Element(1, "", 7), -EAL * d * cb, exact});
    c.push_back({x, "bar 3 force (symmetry)", Element(3, "", 7), -EAL * d * cb, exact});
    c.push_back({x, "spring stretch = -d", Element(4, "", 6), -d, exact});
    c.push_back({x, "spring force = -k d", Element(4, "", 7), -k * d, exact});
    c.push_back({x, "reaction node 1 x = -N sin b", Reaction(1, 1), -EAL * d * cb * sb, exact});
    c.push_back({x, "reaction node 1 z = N cos b", Reaction(1, 3), EAL * d * cb * cb, exact});
    c.push_back({x, "reaction node 4 z = k d", Reaction(4, 3), k * d, exact});
  }
  // L-shaped space cantilever: arm 1 along x (a = 2), arm 2 along y (b = 1)
  // with uniform load w = 3 down; E = 1000, G = 400, I = 0.5, J = 0.8.
  {
    const std::string x = "frame3d-member-load.dat";
    const double E = 1000.0, G = 1000.0 / 2.5, I = 0.5, J = 0.8, a = 2.0, b = 1.0, w = 3.0, W = w * b;
    const double twist = W * b / 2.0 * a / (G * J);
    c.push_back({x, "tip w = -(wb^4/8EI + Wa^3/3EI + Wb^2a/2GJ)", Displacement(3, 3),
                 -(w * std::pow(b, 4) / (8 * E * I) + W * std::pow(a, 3) / (3 * E * I) + twist * b), exact});
    c.push_back({x, "corner w = -W a^3/(3EI)", Displacement(2, 3), -W * std::pow(a, 3) / (3 * E * I), exact});
    c.push_back({x, "tip rot x = -(Wba/2GJ + wb^3/6EI)", Displacement(3, 4),
                 -(twist + w * std::pow(b, 3) / (6 * E * I)), exact});
    c.push_back({x, "corner rot y = W a^2/(2EI)", Displacement(2, 5), W * a * a / (2 * E * I), exact});
    c.push_back({x, "root reaction z = W", Reaction(1, 3), W, exact});
    c.push_back({x, "root torque = W b/2", Reaction(1, 4), W * b / 2, exact});
    c.push_back({x, "root moment y = -W a", Reaction(1, 5), -W * a, exact});
    c.push_back({x, "arm 1 A-end shear FY = W", Element(1, "A-END", 2), W, exact});
    c.push_back({x, "arm 1 A-end torque MX = W b/2", Element(1, "A-END", 4), W * b / 2, exact});
    c.push_back({x, "arm 1 A-end moment MZ = W a", Element(1, "A-END", 6), W * a, exact});
    c.push_back({x, "arm 2 A-end moment MZ = w b^2/2", Element(2, "A-END", 6), w * b * b / 2, exact});
  }
  // Column of two hexahedra (1 x 1 x 3, inclined interface), pressure p = 10
  // on top, E = 1000, nu = 0.3: uniform uniaxial stress (patch test).
  {
    const std::string x = "solid3d-face-pressure.dat";
    const double E = 1000.0, nu = 0.3, p = 10.0;
    c.push_back({x, "top w = -p H/E", Displacement(11, 3), -p * 3.0 / E, exact});
    c.push_back({x, "interface w = -p z/E (z = 1.3)", Displacement(7, 3), -p * 1.3 / E, exact});
    c.push_back({x, "top u = nu p x/E", Displacement(11, 1), nu * p / E, exact});
    c.push_back({x, "top v = nu p y/E", Displacement(11, 2), nu * p / E, exact});
    c.push_back({x, "elem 1 SZ = -p", Element(1, "SZ=", 1), -p, exact});
    c.push_back({x, "elem 2 SZ = -p", Element(2, "SZ=", 1), -p, exact});
    c.push_back({x, "elem 2 EPZ = -p/E", Element(2, "EPZ=", 1), -p / E, exact});
    c.push_back({x, "elem 2 EPX = nu p/E", Element(2, "EPX=", 1), nu * p / E, exact});
    c.push_back({x, "corner reaction z = p A/4", Reaction(3, 3), p / 4.0, exact});
    c.push_back({x, "reaction sum z = p A", ReactionSum(3), p, exact});
  }
  // Simply supported square plate, side 1, t = 0.1, E = 10920, nu = 0.3
  // (D = 1), pressure 1; quarter model, 8 x 8 squares of two triangles.
  {
    const std::string x = "plate3d-simply-supported.dat";
    const Navier plate{1.0, 1.0, 1.0, 1.0, 0.3};
    const double t = 0.1, h = 0.5 / 8.0;
    // Element 127 is the triangle (7h, 7h), (8h, 7h), (8h, 8h) next to the centre.
    const double cx = (7 * h + 8 * h + 8 * h) / 3.0, cy = (7 * h + 7 * h + 8 * h) / 3.0;
    c.push_back({x, "centre w = -0.00406 q a^4/D (series)", Displacement(81, 3), -plate.deflection(0.5, 0.5), exact});
    c.push_back({x, "w at (a/4, a/4) (series)", Displacement(41, 3), -plate.deflection(0.25, 0.25), exact});
    c.push_back({x, "elem 127 top SX = -6 Mx/t^2 (series)", Element(127, "TOP:", 1), -6.0 * plate.momentX(cx, cy) / (t * t), 1.0e-2});
    c.push_back({x, "elem 127 top SY = -6 My/t^2 (series)", Element(127, "TOP:", 2), -6.0 * plate.momentY(cx, cy) / (t * t), 1.0e-2});
    c.push_back({x, "elem 127 bottom SX = 6 Mx/t^2 (series)", Element(127, "BOT:", 1), 6.0 * plate.momentX(cx, cy) / (t * t), 1.0e-2});
    c.push_back({x, "reaction sum z = q a^2/4", ReactionSum(3), 0.25, exact});
  }
  // Node on a spring k1 = 100 pushed by F = 10 across a gap g0 = 0.05 onto a
  // stop of stiffness kg = 400; a second gap (0.02, crosswise) stays open.
  {
    const std::string x = "gap3d-contact.dat";
    const double k1 = 100.0, kg = 400.0, g0 = 0.05, F = 10.0;
    const double u = (F + kg * g0) / (k1 + kg);
    c.push_back({x, "u = (F + kg g0)/(k1 + kg)", Displacement(1, 1), u, exact});
    c.push_back({x, "closed gap = g0 - u", Element(2, "", 4), g0 - u, exact});
    c.push_back({x, "gap force = kg (g0 - u)", Element(2, "", 5), kg * (g0 - u), exact});
    c.push_back({x, "open gap = 0.02", Element(3, "", 4), 0.02, exact});
    c.push_back({x, "spring force = k1 u", Element(1, "", 7), k1 * u, exact});
    c.push_back({x, "stop reaction = kg (g0 - u)", Reaction(3, 1), kg * (g0 - u), exact});
    c.push_back({x, "iterations: close, then confirm", GapIterations(), 2.0, exact});
  }
  // Two cantilevers (EI = 1000, L1 = 1, L2 = 2) with their tips coupled in z,
  // loads 20 and 7 on the two tips.
  {
    const std::string x = "coupled3d-cantilevers.dat";
    const double EI = 1000.0, L1 = 1.0, L2 = 2.0, P = 27.0;
    const double k1 = 3 * EI / std::pow(L1, 3), k2 = 3 * EI / std::pow(L2, 3), d = P / (k1 + k2);
    c.push_back({x, "tip 1 w = -P/(k1 + k2)", Displacement(2, 3), -d, exact});
    c.push_back({x, "tip 2 w = tip 1 w", Displacement(4, 3), -d, exact});
    c.push_back({x, "tip 1 rot y = k1 d L1^2/(2EI)", Displacement(2, 5), k1 * d * L1 * L1 / (2 * EI), exact});
    c.push_back({x, "tip 2 rot y = k2 d L2^2/(2EI)", Displacement(4, 5), k2 * d * L2 * L2 / (2 * EI), exact});
    c.push_back({x, "root 1 reaction z = k1 d", Reaction(1, 3), k1 * d, exact});
    c.push_back({x, "root 2 reaction z = k2 d", Reaction(3, 3), k2 * d, exact});
    c.push_back({x, "root 2 moment y = -k2 d L2", Reaction(3, 5), -k2 * d * L2, exact});
  }
  // Plane-stress patch test (five distorted quadrilaterals, 0.24 x 0.12),
  // tension p = 10, E = 1000, nu = 0.25: u = p x/E, v = -nu p y/E.
  {
    const std::string x = "plane-stress-patch.dat";
    const double E = 1000.0, nu = 0.25, p = 10.0;
    c.push_back({x, "corner u = p x/E", Displacement(3, 1), p * 0.24 / E, exact});
    c.push_back({x, "corner v = -nu p y/E", Displacement(3, 2), -nu * p * 0.12 / E, exact});
    c.push_back({x, "inner node 6 u = p x/E", Displacement(6, 1), p * 0.18 / E, exact});
    c.push_back({x, "inner node 6 v = -nu p y/E", Displacement(6, 2), -nu * p * 0.03 / E, exact});
    c.push_back({x, "inner node 7 u = p x/E", Displacement(7, 1), p * 0.16 / E, exact});
    c.push_back({x, "inner node 8 v = -nu p y/E", Displacement(8, 2), -nu * p * 0.08 / E, exact});
    c.push_back({x, "elem 5 XX-STRESS = p", Element(5, "", 7), p, exact});
    c.push_back({x, "elem 3 XX-STRESS = p", Element(3, "", 7), p, exact});
    c.push_back({x, "elem 5 XX-STRAIN = p/E", Element(5, "", 1, 1), p / E, exact});
    c.push_back({x, "elem 5 YY-STRAIN = -nu p/E", Element(5, "", 3, 1), -nu * p / E, exact});
    c.push_back({x, "reaction sum x = -p h", ReactionSum(1), -p * 0.12, exact});
  }
  // Thick cylinder in plane strain (a = 1, b = 2, p = 10, E = 1000,
  // nu = 0.3), quarter ring of 4 x 8 eight-node elements.
  {
    const std::string x = "plane-strain-cylinder8.dat";
    const Lame lame{1.0, 2.0, 10.0, 1000.0, 0.3};
    // Element 4 is the outer element on the x axis; its centre (the
    // isoparametric image of 0, 0) lies at radius 1.875.
    const double rc = 1.875;
    c.push_back({x, "u(a) on the x axis (Lame)", Displacement(1, 1), lame.planeStrainU(1.0), 6.0e-3});
    c.push_back({x, "u(b) on the x axis (Lame)", Displacement(9, 1), lame.planeStrainU(2.0), 6.0e-3});
    c.push_back({x, "u(a) on the y axis (Lame)", Displacement(113, 2), lame.planeStrainU(1.0), 6.0e-3});
    c.push_back({x, "u(b) on the y axis (Lame)", Displacement(121, 2), lame.planeStrainU(2.0), 6.0e-3});
    c.push_back({x, "elem 4 1-STRESS = hoop stress at r = 1.875", Element(4, "", 10), lame.hoopStress(rc), 1.0e-2});
    c.push_back({x, "reaction sum x = -p a", ReactionSum(1), -10.0, exact});
    c.push_back({x, "reaction sum y = -p a", ReactionSum(2), -10.0, exact});
  }
  // Open-ended thick cylinder, axisymmetric (a = 1, b = 2, p = 10,
  // E = 1000, nu = 0.3), eight rings of height 0.125.
  {
    const std::string x = "axisymmetric-cylinder.dat";
    const Lame lame{1.0, 2.0, 10.0, 1000.0, 0.3};
    c.push_back({x, "u(a) (Lame, open ends)", Displacement(1, 1), lame.openEndU(1.0), 5.0e-3});
    c.push_back({x, "u(b) (Lame, open ends)", Displacement(17, 1), lame.openEndU(2.0), 5.0e-3});
    c.push_back({x, "top v at r = 1.5 = eps_z h", Displacement(10, 2), lame.openEndAxialStrain() * 0.125, 1.0e-2});
    c.push_back({x, "elem 1 hoop stress at r = 1.0625", Element(1, "", 8), lame.hoopStress(1.0625), 5.0e-3});
    c.push_back({x, "elem 1 radial stress at r = 1.0625", Element(1, "", 5), lame.radialStress(1.0625), 5.0e-3});
    c.push_back({x, "elem 8 hoop stress at r = 1.9375", Element(8, "", 8), lame.hoopStress(1.9375), 5.0e-3});
  }
  // Two-span continuous beam (spans L = 4, EI = 1000) at 30 degrees, uniform
  // load w = 3 across it, pins at both ends and in the middle.
  {
    const std::string x = "frame2d-continuous-beam.dat";
    const double w = 3.0, L = 4.0, EI = 1000.0, s = 0.5, co = std::cos(pi / 6.0);
    const double d = w * std::pow(L, 4) / (192 * EI);
    c.push_back({x, "end rotation = -wL^3/(48EI)", Displacement(1, 3), -w * std::pow(L, 3) / (48 * EI), exact});
    c.push_back({x, "midspan x = wL^4/(192EI) sin 30", Displacement(2, 1), d * s, exact});
    c.push_back({x, "midspan y = -wL^4/(192EI) cos 30", Displacement(2, 2), -d * co, exact});
    c.push_back({x, "midspan rotation = wL^3/(192EI)", Displacement(2, 3), w * std::pow(L, 3) / (192 * EI), exact});
    c.push_back({x, "middle reaction x = -(10wL/8) sin 30", Reaction(3, 1), -10 * w * L / 8 * s, exact});
    c.push_back({x, "middle reaction y = (10wL/8) cos 30", Reaction(3, 2), 10 * w * L / 8 * co, exact});
    c.push_back({x, "end reaction y = (3wL/8) cos 30", Reaction(1, 2), 3 * w * L / 8 * co, exact});
    c.push_back({x, "elem 1 FY1 = 3wL/8", Element(1, "", 6), 3 * w * L / 8, exact});
    c.push_back({x, "elem 1 MZ2 = midspan moment wL^2/16", Element(1, "", 10), w * L * L / 16, exact});
    c.push_back({x, "elem 2 FY2 = 5wL/8", Element(2, "", 9), 5 * w * L / 8, exact});
    c.push_back({x, "elem 2 MZ2 = -wL^2/8", Element(2, "", 10), -w * L * L / 8, exact});
    c.push_back({x, "elem 3 MZ1 = wL^2/8", Element(3, "", 7), w * L * L / 8, exact});
  }
  // Cantilever (L = 2, EI = 1000) under its own weight: DENS 0.5, A = 2 and
  // GRAV direction 2, magnitude 3.00 give w = 3 per unit length downwards.
  {
    const std::string x = "frame2d-self-weight.dat";
    const double w = 0.5 * 2.0 * 3.0, L = 2.0, EI = 1000.0, xm = 1.0;
    c.push_back({x, "tip v = -wL^4/(8EI)", Displacement(3, 2), -w * std::pow(L, 4) / (8 * EI), exact});
    c.push_back({x, "tip rotation = -wL^3/(6EI)", Displacement(3, 3), -w * std::pow(L, 3) / (6 * EI), exact});
    c.push_back({x, "midpoint v = -w x^2 (6L^2 - 4Lx + x^2)/(24EI)", Displacement(2, 2),
                 -w * xm * xm * (6 * L * L - 4 * L * xm + xm * xm) / (24 * EI), exact});
    c.push_back({x, "root reaction = wL", Reaction(1, 2), w * L, exact});
    c.push_back({x, "root moment = wL^2/2", Reaction(1, 3), w * L * L / 2, exact});
    c.push_back({x, "elem 2 MZ1 = w (L/2)^2/2", Element(2, "", 7), w * (L / 2) * (L / 2) / 2, exact});
  }
  // Cantilever (L = 2, EI = 1000, EA = 1000) loaded at the tip by P = 3
  // down and H = 6 along its axis: a stop of stiffness 1125 lies 0.004 below
  // the tip (gap angle 0), one of stiffness 500 lies 0.01 beyond it (angle -90).
  {
    const std::string x = "gap2d-cantilever-stop.dat";
    const double EI = 1000.0, EA = 1000.0, L = 2.0, k = 3 * EI / std::pow(L, 3), kg = 1125.0, g0 = 0.004, P = 3.0;
    const double v = (P + kg * g0) / (k + kg), R = kg * (v - g0);
    const double ka = EA / L, kx = 500.0, gx = 0.01, H = 6.0;
    const double u = (H + kx * gx) / (ka + kx), Rx = kx * (u - gx);
    c.push_back({x, "tip v = -(P + kg g0)/(k + kg)", Displacement(2, 2), -v, exact});
    c.push_back({x, "tip rotation = -(P - R) L^2/(2EI)", Displacement(2, 3), -(P - R) * L * L / (2 * EI), exact});
    c.push_back({x, "tip u = (H + kx gx)/(EA/L + kx)", Displacement(2, 1), u, exact});
    c.push_back({x, "gap below = g0 - v", Element(2, "", 4), g0 - v, exact});
    c.push_back({x, "gap force below = -R", Element(2, "", 5), -R, exact});
    c.push_back({x, "gap beside = gx - u", Element(3, "", 4), gx - u, exact});
    c.push_back({x, "gap force beside = -Rx", Element(3, "", 5), -Rx, exact});
    c.push_back({x, "root moment MZ1 = (P - R) L", Element(1, "", 7), (P - R) * L, exact});
    c.push_back({x, "axial force FX2 = H - Rx", Element(1, "", 8), H - Rx, exact});
    c.push_back({x, "stop reaction below = R", Reaction(3, 2), R, exact});
    c.push_back({x, "stop reaction beside = -Rx", Reaction(4, 1), -Rx, exact});
    c.push_back({x, "root reaction = P - R", Reaction(1, 2), P - R, exact});
    c.push_back({x, "iterations: close, then confirm", GapIterations(), 2.0, exact});
  }
  // Two bars in line between two walls (E = 1000, alpha = 1E-5, lengths 1,
  // areas 1 and 2), every node at temperature 100.
  {
    const std::string x = "truss2d-thermal.dat";
    const double E = 1000.0, alphaT = 1.0e-5 * 100.0, A1 = 1.0, A2 = 2.0;
    const double N = -2.0 * alphaT / (1.0 / (E * A1) + 1.0 / (E * A2));
    c.push_back({x, "bar force N = -2 alpha T/(1/EA1 + 1/EA2)", Element(1, "", 7), N, exact});
    c.push_back({x, "bar 2 force = N", Element(2, "", 7), N, exact});
    c.push_back({x, "bar 2 stress = N/A2", Element(2, "", 6), N / A2, exact});
    c.push_back({x, "bar 1 mechanical strain = N/(EA1)", Element(1, "", 5), N / (E * A1), exact});
    c.push_back({x, "middle u = N L/(EA1) + alpha T L", Displacement(2, 1), N / (E * A1) + alphaT, exact});
    c.push_back({x, "wall reaction = -N", Reaction(1, 1), -N, exact});
  }
  // Three-bar plane truss (outer bars at 60 degrees to the middle one, EA =
  // 1000, middle length 1), P = 10 ramped over four steps from PROP 0.
  {
    const std::string x = "ramp2d-three-bar-truss.dat";
    const double P = 10.0, EA = 1000.0, c3 = 0.125, c2 = 0.25;
    const double N2 = P / (1 + 2 * c3), N1 = P * c2 / (1 + 2 * c3);
    c.push_back({x, "v at step 2 of 4 = -N2 h/(2EA)", Displacement(4, 2, 2), -N2 / EA / 2.0, exact});
    c.push_back({x, "v at step 4 of 4 = -N2 h/EA", Displacement(4, 2, 4), -N2 / EA, exact});
    c.push_back({x, "middle bar N2 = P/(1 + 2cos^3)", Element(2, "", 7), N2, exact});
    c.push_back({x, "outer bar N1 = P cos^2/(1 + 2cos^3)", Element(1, "", 7), N1, exact});
    c.push_back({x, "middle support reaction = N2", Reaction(2, 2), N2, exact});
  }
  return c;
}

// ---------------------------------------------------------------------------
// Running the programs
// ---------------------------------------------------------------------------

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out + "'";
}

// The dimension is the fifth of the nine control counts after the title line.
int ModelDimension(const fs::path& model) {
  std::ifstream in(model);
  std::string line;
  std::getline(in, line);
  int count = 0;
  while (std::getline(in, line)) {
    for (char& ch : line) {
      if (ch == ',') ch = ' ';
    }
    for (const std::string& t : Tokens(line)) {
      if (t[0] == '/') return 0;
      if (++count == 5) return std::atoi(t.c_str());
    }
  }
  return 0;
}

struct Run {
  bool ok = false;
  std::string message;
  int memoryRequired = 0;
  Listing listing;
};

// The settings of the runs: single precision in the default working area,
// or double precision in twice as many words (a double takes two), which
// holds as many reals.
std::string RunSettings(bool doublePrecision) {
  return doublePrecision ? "ANALYSIS_PRECISION=double ANALYSIS_STORAGE_WORDS=32000 "
                         : "ANALYSIS_PRECISION= ANALYSIS_STORAGE_WORDS= ";
}

Run RunExample(const fs::path& program, const fs::path& model, const fs::path& workDir, bool doublePrecision) {
  Run run;
  const fs::path listing = workDir / (model.stem().string() + ".lst");
  const fs::path screen = workDir / (model.stem().string() + ".screen");
  std::error_code ignored;
  fs::remove(listing, ignored);
  // Inherited settings are replaced.
  const std::string command = RunSettings(doublePrecision) + Quoted(program.string()) + " " + Quoted(model.string()) +
                              " " + Quoted(listing.string()) + " </dev/null >" + Quoted(screen.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(screen);
  std::string line;
  bool normalExit = false, accuracyWarning = false;
  while (std::getline(in, line)) {
    if (line.find("Normal program exit point") != std::string::npos) normalExit = true;
    if (line.find("ACCURACY WARNING:") != std::string::npos) accuracyWarning = true;
    const std::size_t at = line.find("MEMORY REQD:");
    if (at != std::string::npos) run.memoryRequired = std::max(run.memoryRequired, std::atoi(line.c_str() + at + 12));
  }
  if (status != 0 || !normalExit) {
    run.message = "the run did not end normally (status " + std::to_string(status) + "; screen output in " +
                  screen.string() + ")";
    return run;
  }
  // Every example is well conditioned: its solution error estimate must stay
  // below the warning limit.
  if (accuracyWarning) {
    run.message = "the run warned about its accuracy (screen output in " + screen.string() + ")";
    return run;
  }
  run.listing = ReadListing(listing);
  run.ok = true;
  return run;
}

std::string Format(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  // --double: every example run in double precision instead.
  const bool doublePrecision = argc > 1 && std::string(argv[1]) == "--double";
  if (doublePrecision) {
    --argc;
    ++argv;
  }
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: verify_examples [--double] <analysis3d> <analysis2d> <examples directory> [<work directory>]\n";
    return 2;
  }
  const fs::path program3d = argv[1], program2d = argv[2], examples = argv[3];
  const fs::path workDir = argc == 5 ? fs::path(argv[4]) : fs::current_path() / "verify-listings";
  fs::create_directories(workDir);

  const std::vector<Check> checks = Checks();
  std::vector<std::string> order;
  std::set<std::string> seen;
  for (const Check& check : checks) {
    if (seen.insert(check.example).second) order.push_back(check.example);
  }
  // Every model of the examples directory must have checks.
  int failed = 0, passed = 0;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() == ".dat" && !seen.count(entry.path().filename().string())) {
      std::cout << "example " << entry.path().filename().string() << " has no checks\n";
      ++failed;
    }
  }

  std::map<std::string, Run> runs;
  std::cout << "| example | program | memory (words) | run |\n|---|---|---|---|\n";
  for (const std::string& name : order) {
    const fs::path model = examples / name;
    const int dimension = ModelDimension(model);
    const fs::path& program = dimension == 2 ? program2d : program3d;
    Run run = RunExample(program, model, workDir, doublePrecision);
    std::cout << "| " << name << " | " << program.filename().string() << " | " << run.memoryRequired << " | "
              << (run.ok ? "normal exit" : run.message) << " |\n";
    if (!run.ok) ++failed;
    runs.emplace(name, std::move(run));
  }

  std::cout << "\n| example | quantity | value | reference | computed | rel. difference | tolerance | result |\n"
            << "|---|---|---|---|---|---|---|---|\n";
  for (const Check& check : checks) {
    const Run& run = runs.at(check.example);
    std::string computedText = "-", differenceText = "-", result;
    bool pass = false;
    if (!run.ok) {
      result = "fail (no listing)";
    } else {
      std::string why;
      const std::optional<double> value = Extract(run.listing, check.pick, why);
      if (!value) {
        result = "fail (" + why + ")";
      } else {
        const double scale = check.scale != 0.0 ? check.scale : std::fabs(check.reference);
        const double difference = scale != 0.0 ? std::fabs(*value - check.reference) / scale : std::fabs(*value);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2e", difference);
        computedText = Format(*value);
        differenceText = buffer;
        pass = difference <= check.tolerance;
        result = pass ? "pass" : "FAIL";
      }
    }
    char tolerance[32];
    std::snprintf(tolerance, sizeof tolerance, "%.1e", check.tolerance);
    std::cout << "| " << check.example << " | " << check.quantity << " | " << Describe(check.pick) << " | "
              << Format(check.reference) << " | " << computedText << " | " << differenceText << " | " << tolerance
              << " | " << result << " |\n";
    if (pass) ++passed;
    else ++failed;
  }
  std::cout << "\n" << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
