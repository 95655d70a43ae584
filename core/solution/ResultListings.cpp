#include "core/solution/ResultListings.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/base/PageHeader.hpp"

namespace fea {
namespace {

constexpr int kNodesPerPage = 50;
constexpr int kValuesPerReactionLine = 6;

// The column titles match the row layout: NODE ends at column 9 after the leading character, as
// the node number does, and each title ends where its 13-character value ends.
const char* DisplacementHeading(int nd, int nf) {
  if (nd == 2) {
    return nf == 2 ? "NODE    X-COORD      Y-COORD      X-TRANS      Y-TRANS"
                   : "NODE    X-COORD      Y-COORD      X-TRANS      Y-TRANS      Z-ROT";
  }
  return nf == 3 ? "NODE    X-COORD      Y-COORD      Z-COORD      X-TRANS      Y-TRANS      Z-TRANS"
                 : "NODE    X-COORD      Y-COORD      Z-COORD      X-TRANS      Y-TRANS      Z-TRANS      X-ROT        Y-ROT        Z-ROT";
}

}  // namespace

void DisplacementPageHeader(AnalysisRun& run, std::int32_t iteration) {
  LineSink& out = run.listing;
  const SharedRecords& s = run.shared;
  WritePageHeader(out, s.title);
  out.write(Line(' ').blanks(17).text("TIME").general(s.analysisTime, 13, 5));
  out.empty();
  out.write(Line(' ').blanks(4).text("PROPORTIONAL").text(" LOAD").general(s.loadFactor, 13, 5));
  out.empty();
  out.write(Line(' ').blanks(12).text("ITERATION").integer(iteration, 5));
  out.empty();
  out.write(Line(' ').blanks(11).text("G-LOAD DIR=").integer(s.currentElement.gravityDirection, 4));
  out.empty();
  out.write(Line(' ').blanks(12).text("MAGNITUDE=").blanks(2).fixed(s.currentElement.gravityMagnitude, 8, 3));
}

void DisplacementListing(AnalysisRun& run, std::int32_t iteration) {
  LineSink& out = run.listing;
  const ModelControl& c = run.control;
  const ModelArrays& a = run.arrays;
  const int nn = c.nodeCount, nd = c.dimensionCount, nf = c.dofPerNode;
  // With 120 nodes the pages cover 1-50, 51-100 and 101-120; with no nodes no page is written,
  // only the energy line.
  for (int s = 1; s <= nn; s += kNodesPerPage) {
    WritePageHeader(out, run.shared.title);
    out.write(Line(' ').blanks(4).text("NODAL DISPLACEMENT SOLUTION").blanks(5).text("TIME")
                  .exponent(run.shared.analysisTime, 13, 5).blanks(3).text("LOAD STEP  1   ITERATION").integer(iteration, 4));
    out.empty();
    out.empty();
    out.write(Line(' ').blanks(5).text(DisplacementHeading(nd, nf)));
    out.empty();
    const int last = std::min(nn, s + kNodesPerPage - 1);
    for (int n = s; n <= last; ++n) {
      Line line(' ');
      line.blanks(4).integer(n, 5);
      for (int i = 1; i <= nd; ++i) line.blanks(1).general(a.nodeCoordinates(i, n), 12, 4);
      for (int i = 1; i <= nf; ++i) {
        // A dof with equation number 0 has no solved value, so it shows its table entry times the
        // current load factor. Otherwise the total displacement replaces that value. The sign of
        // the dof entry is dropped first, so -7 also reads equation 7.
        Real value = a.nodalLoadTable(i, n) * run.shared.loadFactor;
        const std::int32_t k = std::abs(a.dofTable(i, n));
        if (k > 0) value = a.totalDisplacements(k);
        line.blanks(1).general(value, 12, 4);
      }
      out.write(line);
    }
  }
  out.empty();
  out.empty();
  out.write(Line(' ').blanks(5).text("ELASTIC STRAIN ENERGY INCREMENT=").general(run.shared.strainEnergyIncrement, 15, 6));
}

// Call this once per computed force vector: a second call would flip the signs back and print them
// reversed.
void ReactionListing(AnalysisRun& run) {
  LineSink& out = run.listing;
  const ModelControl& c = run.control;
  // This copy of the array object still refers to the run's force vector, so the writes below
  // change the run.
  RealArray force = run.arrays.forceVector;
  const int nn = c.nodeCount, nf = c.dofPerNode;
  std::vector<Real> sum(static_cast<std::size_t>(nf), FEA_R(0.0)), absSum(static_cast<std::size_t>(nf), FEA_R(0.0));
  for (int s = 1; s <= nn; s += kNodesPerPage) {
    WritePageHeader(out, run.shared.title);
    out.write(Line(' ').blanks(4).text("NODAL REACTIONS"));
    out.empty();
    Line labels(' ');
    labels.blanks(5).text("NODE");
    for (int k = 1; k <= nf; ++k) {
      // The seventh dof would start a new line; up to six stay on one. The value rows below break
      // by the same rule, which keeps labels and values in step.
      if (k > 1 && (k - 1) % kValuesPerReactionLine == 0) {
        out.write(labels);
        labels = Line(' ');
        labels.blanks(8);
      }
      labels.integer(k, 9).text(" DOF");
    }
    out.write(labels);
    const int last = std::min(nn, s + kNodesPerPage - 1);
    for (int n = s; n <= last; ++n) {
      Line line;
      line.integer(n, 10);
      for (int i = 1; i <= nf; ++i) {
        if (i > 1 && (i - 1) % kValuesPerReactionLine == 0) {
          out.write(line);
          line = Line();
          // Fills the width of the node number, so continued values stay under the first column.
          line.blanks(10);
        }
        // Dofs are numbered node by node: with 3 dofs per node, dof 1 of node 2 is entry 4.
        const int j = (n - 1) * nf + i;
        const Real r = -force(j);
        force(j) = r;
        sum[static_cast<std::size_t>(i - 1)] += r;
        // The absolute sum gives the scale for the signed one, whose terms may cancel: 5 and -5
        // give 0 and 10.
        absSum[static_cast<std::size_t>(i - 1)] += std::fabs(r);
        line.exponent(r, 13, 4);
      }
      out.write(line);
    }
  }
  out.empty();
  Line sums(' ');
  sums.blanks(6).text("SUM");
  for (Real v : sum) sums.exponent(v, 13, 4);
  out.write(sums);
  out.empty();
  Line absSums(' ');
  absSums.blanks(2).text("ABS SUM");
  for (Real v : absSum) absSums.exponent(v, 13, 4);
  out.write(absSums);
}

}  // namespace fea
