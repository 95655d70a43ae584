/*
 * Draws a result model as an SVG picture: WriteSvg projects the nodes onto a view plane twice,
 * undeformed and with magnified displacements, and one Canvas fitted to both sets turns them into
 * drawing positions. PathData then makes the outline of an element, first for the grey group and
 * then for the coloured one, which is painted from far to near. FieldValues supplies the numbers
 * behind the colours, and the scale that divides them also goes to Legend, so that the bar and the
 * elements agree.
 */
#include "core/output/SvgWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

namespace fea {
namespace {

// The cosine of 30 degrees; with the factor 0.5 in Project it gives each projected axis of a 3D
// model the length 1, since 0.75 + 0.25 = 1.
constexpr Real kCos30 = FEA_R(0.866025404);
// The two maxima apply to the drawn model alone; Canvas adds margins, header and footer around it.
// kMinCanvasWidth, by contrast, is the width of the whole picture.
constexpr double kMaxDrawingWidth = 760.0;
constexpr double kMaxDrawingHeight = 520.0;
constexpr double kMinCanvasWidth = 680.0;
constexpr double kMargin = 24.0;
constexpr double kHeader = 76.0;
constexpr double kFooter = 52.0;

// Used in two systems: on the view plane y points up, after Canvas::map it points down.
struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

Real Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The view plane: x and y as they are for a plane model; for a 3D model the
// isometric view with z upwards, x towards the lower left, y towards the lower right.
Point2 Project(const ResultModel& model, const Vec3& p) {
  if (model.dimension != 3) return {p[0], p[1]};
  // Points along the direction (1, 1, 1) fall together: (1, 1, 1) itself gives (0, 1 - 1) = (0,
  // 0). What is lost here is what Depth measures with its sum of the coordinates.
  return {(p[1] - p[0]) * kCos30, p[2] - (p[0] + p[1]) * FEA_R(0.5)};
}

// Towards the viewer, for drawing near elements over far ones.
Real Depth(const ResultModel& model, const Vec3& p) { return model.dimension == 3 ? p[0] + p[1] + p[2] : FEA_R(0.0); }

// The format must hold exactly one conversion for a double, because value is the only argument
// passed on to snprintf.
std::string Number(double value, const char* format = "%.2f") {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Blue through green and yellow to red over 0..1.
std::string Colour(double t) {
  static const double stops[5][3] = {{49, 54, 149}, {69, 117, 180}, {26, 152, 80}, {253, 174, 97}, {215, 48, 39}};
  // A value that is not finite takes the colour of 0. The factor 4 is the number of intervals
  // between the five stops.
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * 4.0;
  // The cap at 3 keeps i + 1 inside the table: t = 1 becomes 4.0, so i = 3 and f = 1, which gives
  // the last stop, #d73027. For t = 0.5 it is i = 2 and f = 0, the middle stop #1a9850.
  const int i = std::min(static_cast<int>(t), 3);
  const double f = t - i;
  // Room for the # sign, six hexadecimal digits and the terminating zero; the interpolated
  // channels stay within 0..255 and so take two digits each.
  char text[8];
  int c[3];
  for (int k = 0; k < 3; ++k) c[k] = static_cast<int>(std::lround(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

// Maps view-plane points onto the canvas.
class Canvas {
 public:
  Canvas(const std::vector<Point2>& points) {
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    bool first = true;
    for (const Point2& p : points) {
      // One coordinate that is not finite would spoil the scale for the whole picture, so such
      // points do not count towards the extent.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      if (first) {
        // The first usable point sets all four bounds; starting from 0 instead would draw the
        // origin into the extent of a model that lies far from it.
        umin = umax = p.x;
        vmin = vmax = p.y;
        first = false;
      }
      umin = std::min(umin, p.x);
      umax = std::max(umax, p.x);
      vmin = std::min(vmin, p.y);
      vmax = std::max(vmax, p.y);
    }
    const double du = umax - umin, dv = vmax - vmin;
    if (du > 0.0 && dv > 0.0) {
      // One scale for both directions keeps the proportions, and the smaller one makes both fit:
      // for du = 10 and dv = 2 it is min(76, 260) = 76. A set without extent in one direction uses
      // the other alone, and a single point keeps the scale 1, so nothing is divided by zero.
      scale_ = std::min(kMaxDrawingWidth / du, kMaxDrawingHeight / dv);
    } else if (du > 0.0) {
      scale_ = kMaxDrawingWidth / du;
    } else if (dv > 0.0) {
      scale_ = kMaxDrawingHeight / dv;
    }
    // With du = 10, dv = 2 and the scale 76 the canvas is 760 + 48 = 808 wide and 76 + 152 + 48 +
    // 52 = 328 high.
    width_ = std::max(du * scale_ + 2.0 * kMargin, kMinCanvasWidth);
    height_ = kHeader + dv * scale_ + 2.0 * kMargin + kFooter;
    // Centres the drawing, which matters when the minimum width is larger than it needs: umin
    // lands half the spare width from the left edge, and that is kMargin when there is no
    // widening.
    left_ = (width_ - du * scale_) / 2.0 - umin * scale_;
    top_ = kHeader + kMargin + vmax * scale_;
  }

  double width() const { return width_; }
  double height() const { return height_; }
  // SVG counts y downwards, hence the subtraction: the highest point, y = vmax, lands at kHeader +
  // kMargin = 100 and lower ones below it.
  Point2 map(const Point2& p) const { return {left_ + p.x * scale_, top_ - p.y * scale_}; }

 private:
  double scale_ = 1.0;
  double width_ = kMinCanvasWidth;
  double height_ = 0.0;
  double left_ = 0.0;
  double top_ = 0.0;
};

std::string At(const Point2& p) { return Number(p.x) + " " + Number(p.y); }

// The outline of one cell as path data, from its nodes' canvas positions.
std::string PathData(const ResultCell& cell, const std::vector<Point2>& at) {
  const auto& n = cell.nodes;
  // Node numbers start at 1 and `at` is indexed from 0. The numbers must lie between 1 and
  // at.size(), and the cell must hold at least the nodes its type reads below; nothing here checks
  // either.
  auto P = [&](std::size_t k) { return at[static_cast<std::size_t>(n[k] - 1)]; };
  std::string d;
  auto polygon = [&](std::initializer_list<std::size_t> order) {
    bool first = true;
    for (const std::size_t k : order) {
      d += (first ? "M " : " L ") + At(P(k));
      first = false;
    }
    d += " Z";
  };
  switch (cell.type) {
    case kVtkLine:
      d = "M " + At(P(0)) + " L " + At(P(1));
      break;
    case kVtkTriangle:
      polygon({0, 1, 2});
      break;
    case kVtkQuad:
      polygon({0, 1, 2, 3});
      break;
    case kVtkQuadraticQuad:
    case kVtkBiquadraticQuad:
      // Each edge is the parabola through its ends and its midside node.
      d = "M " + At(P(0));
      for (std::size_t k = 0; k < 4; ++k) {
        const Point2 a = P(k), b = P((k + 1) % 4), m = P(k + 4);
        // A quadratic curve passes its middle at (a + 2 control + b) / 4; setting that equal to m
        // gives this control point. With a = (0, 0), b = (10, 0) and m = (5, 1) it is (5, 2), and
        // the curve's middle is at y = 4 / 4 = 1. Node k + 4 is the midside node between corners k
        // and k + 1; the ninth node of a biquadratic cell has no part in the outline.
        const Point2 control{2.0 * m.x - (a.x + b.x) / 2.0, 2.0 * m.y - (a.y + b.y) / 2.0};
        d += " Q " + At(control) + " " + At(b);
      }
      d += " Z";
      break;
    case kVtkHexahedron:
      polygon({0, 1, 2, 3});
      d += " ";
      polygon({4, 5, 6, 7});
      // The two faces are closed polygons; these four lines join each node of the first to its
      // partner in the second.
      for (std::size_t k = 0; k < 4; ++k) d += " M " + At(P(k)) + " L " + At(P(k + 4));
      break;
    default:
      // Nodes without a shape: a small cross at each.
      for (std::size_t k = 0; k < n.size(); ++k) {
        const Point2 p = P(k);
        // The h and v commands are relative, so each cross is 6 units wide and high on the canvas
        // whatever the scale of the model.
        d += (k == 0 ? "" : " ") + std::string("M ") + At({p.x - 3.0, p.y}) + " h 6 M " + At({p.x, p.y - 3.0}) + " v 6";
      }
      break;
  }
  return d;
}

// The types that enclose one plane area. Hexahedra, lines and node crosses are drawn as strokes
// only.
bool Filled(const ResultCell& cell) {
  return cell.type == kVtkTriangle || cell.type == kVtkQuad || cell.type == kVtkQuadraticQuad ||
         cell.type == kVtkBiquadraticQuad;
}

// The colour of an element without a value of the field.
constexpr const char* kNoValueColour = "#808080";

// `largest` labels the right end of the bar, so it has to be the same value that element values
// are divided by before they go to Colour.
void Legend(std::ostream& out, const Canvas& canvas, Real largest, PictureField field) {
  const double y = canvas.height() - kFooter + 12.0;
  out << "  <defs>\n    <linearGradient id=\"magnitude\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">\n";
  for (int k = 0; k <= 4; ++k) {
    // The stops at 0, 0.25, 0.5, 0.75 and 1 fall exactly on the five entries of Colour's table, so
    // the linear gradient between them shows the same colours as the elements.
    out << "      <stop offset=\"" << Number(k / 4.0) << "\" stop-color=\"" << Colour(k / 4.0) << "\"/>\n";
  }
  out << "    </linearGradient>\n  </defs>\n";
  out << "  <g id=\"legend\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#333333\">\n";
  out << "    <rect x=\"" << Number(kMargin) << "\" y=\"" << Number(y)
      << "\" width=\"200\" height=\"10\" fill=\"url(#magnitude)\"/>\n";
  out << "    <text x=\"" << Number(kMargin) << "\" y=\"" << Number(y + 24.0) << "\">0</text>\n";
  out << "    <text x=\"" << Number(kMargin + 200.0) << "\" y=\"" << Number(y + 24.0) << "\" text-anchor=\"end\">"
      << Number(largest, "%.4g") << "</text>\n";
  out << "    <text x=\"" << Number(kMargin + 212.0) << "\" y=\"" << Number(y + 9.0) << "\">"
      << (field == PictureField::VonMises ? "von Mises stress of the element (grey: no stress)"
                                         : "mean displacement of the element")
      << "</text>\n";
  out << "  </g>\n";
}

// The directions of the axes at the lower right.
void Axes(std::ostream& out, const ResultModel& model, const Canvas& canvas) {
  const Point2 origin{canvas.width() - kMargin - 40.0, canvas.height() - kFooter + 28.0};
  out << "  <g id=\"axes\" font-family=\"sans-serif\" font-size=\"11\" stroke=\"#333333\" fill=\"#333333\">\n";
  const char* const names[3] = {"x", "y", "z"};
  for (int k = 0; k < (model.dimension == 3 ? 3 : 2); ++k) {
    Vec3 unit{FEA_R(0.0), FEA_R(0.0), FEA_R(0.0)};
    unit[static_cast<std::size_t>(k)] = FEA_R(1.0);
    const Point2 p = Project(model, unit);
    const Point2 end{origin.x + 24.0 * p.x, origin.y - 24.0 * p.y};
    out << "    <path d=\"M " << At(origin) << " L " << At(end) << "\"/>\n";
    out << "    <text x=\"" << Number(origin.x + 32.0 * p.x - 3.0) << "\" y=\"" << Number(origin.y - 32.0 * p.y + 4.0)
        << "\" stroke=\"none\">" << names[k] << "</text>\n";
  }
  out << "  </g>\n";
}

// The value of the field for each element and the largest of them; false
// where an element has none.
Real FieldValues(const ResultModel& model, PictureField field, std::vector<Real>& value, std::vector<bool>& has) {
  const std::size_t count = model.elements.size();
  value.assign(count, FEA_R(0.0));
  // Displacement leaves every entry true, as each element then counts as having a value; an
  // element without nodes keeps the value 0.
  has.assign(count, true);
  Real largest = FEA_R(0.0);
  for (std::size_t e = 0; e < count; ++e) {
    if (field == PictureField::VonMises) {
      Real v = FEA_R(0.0);
      has[e] = ElementVonMises(model.elements[e].result, v);
      value[e] = v;
    } else {
      const auto& nodes = model.elements[e].cell.nodes;
      // The mean of the magnitudes, not the magnitude of the mean: two nodes moving by +1 and -1
      // along x give 1, not 0.
      for (const std::int32_t node : nodes) value[e] += Length(model.displacements[static_cast<std::size_t>(node - 1)]);
      if (!nodes.empty()) value[e] /= static_cast<Real>(nodes.size());
    }
    // Only von Mises values enter the maximum. For Displacement the function returns 0, and
    // WriteSvg scales by the largest nodal displacement instead, which no element mean exceeds.
    if (field == PictureField::VonMises && has[e] && std::isfinite(value[e])) largest = std::max(largest, value[e]);
  }
  return largest;
}

}  // namespace

bool ResolvePictureField(PictureField& field) {
  // Set before the text is examined, so that an unknown word leaves the default behind together
  // with the false result. The comparisons are exact, including upper and lower case.
  field = PictureField::Displacement;
  const char* text = std::getenv(kPictureFieldSettingName);
  if (text == nullptr || *text == '\0' || std::string(text) == "displacement") return true;
  if (std::string(text) == "von-mises") {
    field = PictureField::VonMises;
    return true;
  }
  return false;
}

bool ElementVonMises(const ElementResult& result, Real& value) {
  // On false `value` is left untouched, so a caller has to give it a starting value if it reads it
  // anyway.
  if (!result.hasStress) return false;
  value = VonMises(result.stress);
  if (result.hasSurfaces) value = std::max({value, VonMises(result.top), VonMises(result.bottom)});
  return true;
}

Real DisplacementMagnification(const ResultModel& model) {
  Real largest = FEA_R(0.0);
  for (const Vec3& d : model.displacements) {
    const Real l = Length(d);
    if (std::isfinite(l)) largest = std::max(largest, l);
  }
  // Leaves before the division by `largest`. WriteSvg takes the factor 0 as its sign to write the
  // caption for a model that does not move.
  if (largest == FEA_R(0.0)) return FEA_R(0.0);
  Real size = FEA_R(0.0);
  for (std::size_t k = 0; k < 3; ++k) {
    Real lo = FEA_R(0.0), hi = FEA_R(0.0);
    for (std::size_t n = 0; n < model.coordinates.size(); ++n) {
      const Real c = model.coordinates[n][k];
      // Node 0 sets both bounds, so the extent is that of the nodes alone and does not reach to
      // the origin.
      lo = n == 0 ? c : std::min(lo, c);
      hi = n == 0 ? c : std::max(hi, c);
    }
    size = std::max(size, hi - lo);
  }
  if (size == FEA_R(0.0)) return FEA_R(1.0);
  // For a model of size 10 whose largest displacement is 0.002 this is 0.1 * 10 / 0.002 = 500, and
  // 500 * 0.002 = 1 is a tenth of the size.
  return FEA_R(0.1) * size / largest;
}

void WriteSvg(std::ostream& out, const ResultModel& model, PictureField field) {
  const Real factor = DisplacementMagnification(model);
  const std::size_t nn = model.coordinates.size();
  std::vector<Vec3> deformed(nn);
  std::vector<Point2> plane;
  Real largest = FEA_R(0.0);
  for (std::size_t n = 0; n < nn; ++n) {
    // A displacement that is not a number is drawn as none.
    for (std::size_t k = 0; k < 3; ++k) {
      const Real u = model.displacements[n][k];
      deformed[n][k] = model.coordinates[n][k] + (std::isfinite(u) ? factor * u : FEA_R(0.0));
    }
    if (std::isfinite(Length(model.displacements[n]))) largest = std::max(largest, Length(model.displacements[n]));
    // The two positions of node n lie side by side, undeformed at 2n and deformed at 2n + 1; the
    // mapping loop below relies on that order.
    plane.push_back(Project(model, model.coordinates[n]));
    plane.push_back(Project(model, deformed[n]));
  }
  // Fitted to both sets together, so the two shapes share one scale and origin and neither runs
  // out of the drawing.
  const Canvas canvas(plane);
  std::vector<Point2> undeformedAt(nn), deformedAt(nn);
  for (std::size_t n = 0; n < nn; ++n) {
    undeformedAt[n] = canvas.map(plane[2 * n]);
    deformedAt[n] = canvas.map(plane[2 * n + 1]);
  }

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << Number(canvas.width(), "%.0f")
      << "\" height=\"" << Number(canvas.height(), "%.0f") << "\" viewBox=\"0 0 " << Number(canvas.width(), "%.0f") << " "
      << Number(canvas.height(), "%.0f") << "\">\n";
  out << "  <title>" << XmlText(model.title) << "</title>\n";
  out << "  <rect x=\"0\" y=\"0\" width=\"" << Number(canvas.width(), "%.0f") << "\" height=\""
      << Number(canvas.height(), "%.0f") << "\" fill=\"#ffffff\"/>\n";
  out << "  <g id=\"caption\" font-family=\"sans-serif\" fill=\"#222222\">\n";
  out << "    <text x=\"" << Number(kMargin) << "\" y=\"22\" font-size=\"14\" font-weight=\"bold\">" << XmlText(model.title)
      << "</text>\n";
  out << "    <text x=\"" << Number(kMargin) << "\" y=\"42\" font-size=\"12\">";
  if (factor > FEA_R(0.0)) {
    out << "Displacements magnified " << Number(factor, "%.6g") << " times: the largest, " << Number(largest, "%.4g")
        << ", is drawn as a tenth of the model size.";
  } else {
    out << "All displacements are zero.";
  }
  out << "</text>\n";
  out << "    <text x=\"" << Number(kMargin) << "\" y=\"60\" font-size=\"12\">"
      << (model.dimension == 3 ? "Isometric view. " : "")
      << "Grey: the undeformed model; colour: the deformed model. Load factor " << Number(model.loadFactor, "%.4g")
      << ".</text>\n";
  out << "  </g>\n";

  out << "  <g id=\"undeformed\" fill=\"none\" stroke=\"#b4b4b4\" stroke-width=\"1\" stroke-linejoin=\"round\">\n";
  for (std::size_t e = 0; e < model.elements.size(); ++e) {
    const ResultCell& cell = model.elements[e].cell;
    if (cell.nodes.empty()) continue;
    // Written before the deformed group because SVG paints in document order, which puts the grey
    // model underneath. The id comes from the element's place in the model, so it matches the
    // number in the deformed path's id.
    out << "    <path id=\"u" << e + 1 << "\" d=\"" << PathData(cell, undeformedAt) << "\"/>\n";
  }
  out << "  </g>\n";

  // Far elements first, so that near ones are drawn over them.
  std::vector<std::size_t> order(model.elements.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<Real> depth(model.elements.size(), FEA_R(0.0)), value;
  std::vector<bool> hasValue;
  const Real largestStress = FieldValues(model, field, value, hasValue);
  // The value that gets the last colour: the largest element stress, or the largest nodal
  // displacement, which is not magnified.
  const Real scale = field == PictureField::VonMises ? largestStress : largest;
  for (std::size_t e = 0; e < model.elements.size(); ++e) {
    const auto& nodes = model.elements[e].cell.nodes;
    for (const std::int32_t node : nodes) depth[e] += Depth(model, deformed[static_cast<std::size_t>(node - 1)]);
    if (!nodes.empty()) depth[e] /= static_cast<Real>(nodes.size());
    if (!std::isfinite(depth[e])) depth[e] = FEA_R(0.0);  // keeps the drawing order a strict ordering
  }
  // A small depth is far away and comes first. Elements of equal depth keep the model's order, and
  // in a plane model that is all of them because Depth gives 0 there.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
  out << "  <g id=\"deformed\" stroke-width=\"1.5\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
  for (const std::size_t e : order) {
    const ResultElement& element = model.elements[e];
    if (element.cell.nodes.empty()) continue;
    // Grey is for elements without a value. When the scale is 0 nothing is divided, and the
    // elements take the first colour.
    const std::string colour = !hasValue[e] ? std::string(kNoValueColour)
                                            : Colour(scale > FEA_R(0.0) ? value[e] / scale : 0.0);
    out << "    <path id=\"e" << e + 1 << "\" d=\"" << PathData(element.cell, deformedAt) << "\" stroke=\"" << colour << "\"";
    if (Filled(element.cell)) {
      out << " fill=\"" << colour << "\" fill-opacity=\"0.35\"";
    } else {
      out << " fill=\"none\"";
    }
    // Browsers show this title when the pointer rests on the element.
    out << "><title>element " << e + 1 << ", type " << element.type;
    if (field == PictureField::VonMises && hasValue[e]) out << ", von Mises " << Number(value[e], "%.4g");
    out << "</title></path>\n";
  }
  out << "  </g>\n";
  Legend(out, canvas, scale, field);
  Axes(out, model, canvas);
  out << "</svg>\n";
}

}  // namespace fea
