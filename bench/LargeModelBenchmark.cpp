// Whole analyses of generated meshes of about 1 000, 10 000 and 100 000
// equations (plane stress strips of four-node elements, bars of eight-node
// hexahedra; tests/support/GeneratedMeshes.hpp), timed phase by phase.
//
// Each iteration reads the model file from disk and runs the real run
// sequence, RunAnalysis, with one STAT step that prints displacements,
// stresses and reactions into a listing file, in a working area of exactly
// the words the model needs. The phases are told apart by the screen lines
// the run writes between them (storage checks, the STAT echo, the timing
// line before each step) and by the first and last listing record around
// them, each stamped with a steady clock as it is written:
//
//   file      reading the model file into lines
//   pool      allocating and clearing the working area
//   read      the model reader with its echo listing
//   number    equation numbering and profile pointers
//   place     placing and clearing the profile matrix
//   stiff     element loop: element stiffness and assembly
//   load      nodal loads and element loop: residual and face loads
//   solve     profile factorisation and solution
//   displist  displacement listing
//   stress    element loop: stresses, with their listing
//   react     element loop: reactions
//   reactlist reaction listing
//
// Counters: equations, elements, profile_length, profile_work (the sum of
// the squared column heights above the diagonal), the phase times in
// milliseconds per run, solve_work_rate (profile work per second of the
// solve phase), dot_terms (multiply-add terms of all the solver's dot
// products) with time_per_term_ns (solve phase per term), and
// solver_and_elements (the share of the run spent in solve and the four
// element loops).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/model/ModelFile.hpp"
#include "core/base/LineRecords.hpp"
#include "core/run/RunDriver.hpp"
#include "programs/Program2D.hpp"
#include "programs/Program3D.hpp"
#include "tests/support/GeneratedMeshes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The listing: written to a file as the program writes it; remembers when
// its first record after each screen mark and its last record came (two
// screen lines without a listing record between them, such as the solution
// step line and an accuracy warning, both get the next record's time).
class TimedListing : public fea::LineSink {
 public:
  explicit TimedListing(fea::ListingFile& file) : file_(file) {}
  void record(std::string_view record) override {
    file_.record(record);
    last = Clock::now();
    for (Clock::time_point* slot : waiting_) *slot = last;
    waiting_.clear();
  }
  void awaitFirst(Clock::time_point* slot) { waiting_.push_back(slot); }
  Clock::time_point last{};

 private:
  fea::ListingFile& file_;
  std::vector<Clock::time_point*> waiting_;
};

// One screen line and the listing around it.
struct Mark {
  std::string text;
  Clock::time_point at, listingBefore, listingAfter;
};

// The screen: keeps its lines with their times and the listing's.
class TimedScreen : public fea::LineSink {
 public:
  explicit TimedScreen(TimedListing& listing) : listing_(listing) {}
  void record(std::string_view record) override {
    if (record.size() <= 1) return;  // empty records mark nothing
    marks.push_back({std::string(record.substr(1)), Clock::now(), listing_.last, {}});
    listing_.awaitFirst(&marks.back().listingAfter);
  }
  // The first mark from `from` on whose text starts with `prefix` (after
  // leading blanks).
  std::size_t find(std::string_view prefix, std::size_t from = 0) const {
    for (std::size_t k = from; k < marks.size(); ++k) {
      const std::string_view t(marks[k].text);
      const std::size_t start = t.find_first_not_of(' ');
      if (start != std::string_view::npos && t.substr(start).rfind(prefix, 0) == 0) return k;
    }
    return marks.size();
  }
  std::deque<Mark> marks;  // stays in place as it grows: the listing fills in listingAfter

 private:
  TimedListing& listing_;
};

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Phases {
  static constexpr int kCount = 13;
  static constexpr const char* kNames[kCount] = {"file", "pool", "read", "number", "place", "stiff", "load",
                                                 "solve", "displist", "stress", "react", "reactlist", "total"};
  double ms[kCount] = {};
};

// Splits one run into its phases from the screen marks.
bool Split(const TimedScreen& s, Clock::time_point start, Clock::time_point opened, Clock::time_point end, Phases& p) {
  const std::size_t input = s.find("MEMORY REQD:");
  const std::size_t stat = s.find("MACRO INSTRUCTION", input);
  const std::size_t place = s.find("Memory check for problem solution", stat);
  const std::size_t stiff = s.find("STIFFNESS MATRIX CALC", place);
  const std::size_t load = s.find("LOAD VECTOR CALC", stiff);
  const std::size_t solve = s.find("DISPL SOLUTION FOR", load);
  const std::size_t stress = s.find("STRESS SOLUTION CALC", solve);
  const std::size_t react = s.find("REACTION FORCE CALC", stress);
  const std::size_t last = s.find("MACRO INSTRUCTION", react);
  if (last >= s.marks.size()) return false;
  const auto& m = s.marks;
  const double ms[Phases::kCount] = {
      Milliseconds(start, opened),
      Milliseconds(m[input].at, m[input].listingAfter),
      Milliseconds(m[input].listingAfter, m[stat].listingBefore),
      Milliseconds(m[stat].listingBefore, m[stat].at),
      Milliseconds(m[place].at, m[stiff].at),
      Milliseconds(m[stiff].at, m[load].at),
      Milliseconds(m[load].at, m[solve].at),
      Milliseconds(m[solve].at, m[solve].listingAfter),
      Milliseconds(m[solve].listingAfter, m[stress].at),
      Milliseconds(m[stress].at, m[react].at),
      Milliseconds(m[react].at, m[react].listingAfter),
      Milliseconds(m[react].listingAfter, m[last].at),
      Milliseconds(start, end),
  };
  for (int k = 0; k < Phases::kCount; ++k) p.ms[k] += ms[k];
  return true;
}

// Terms of every dot product of one factorisation and forward reduction, as
// the solver forms them from the column heights: for each column, the
// overlaps of the columns it reduces against, and its own height for the
// right-hand side.
double DotProductTerms(const fea::test::GeneratedMesh& mesh) {
  const std::vector<std::int64_t> h = mesh.ColumnHeights();
  std::vector<std::int64_t> P(h.size(), 0);  // P[0] = 0
  for (std::size_t k = 1; k < h.size(); ++k) P[k] = P[k - 1] + h[k] + 1;
  double terms = 0.0;
  for (std::size_t j = 1; j < h.size(); ++j) {
    const std::int64_t jh = P[j] - P[j - 1];
    const std::int64_t is = static_cast<std::int64_t>(j) - jh + 2;
    for (std::int64_t i = is; i <= static_cast<std::int64_t>(j) - 1; ++i) {
      const std::int64_t ih = std::min(P[static_cast<std::size_t>(i)] - P[static_cast<std::size_t>(i - 1)] - 1, i - is + 1);
      if (ih > 0) terms += static_cast<double>(ih);
    }
    terms += static_cast<double>(jh - 1);
  }
  return terms;
}

void BM_LargeModel(benchmark::State& state, const std::function<fea::test::GeneratedMesh()>& make) {
  const fea::test::GeneratedMesh mesh = make();
  const std::int64_t words = mesh.StorageWords();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fea-large-model-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string modelPath = (dir / "model.dat").string(), listingPath = (dir / "model.lst").string();
  {
    std::ofstream out(modelPath, std::ios::binary);
    out << mesh.Text();
  }
  const fea::ProgramProfile& profile = mesh.dimension == 2 ? fea::Program2D() : fea::Program3D();
  Phases phases;
  for (auto _ : state) {
    fea::ListingFile file;
    file.open(listingPath);
    TimedListing listing(file);
    TimedScreen screen(listing);
    const Clock::time_point start = Clock::now();
    fea::ModelFile model;
    model.open(modelPath);
    const Clock::time_point opened = Clock::now();
    fea::RunAnalysis(profile, model, "model.dat", listing, screen, static_cast<std::int32_t>(words));
    file.close();
    const Clock::time_point end = Clock::now();
    if (!Split(screen, start, opened, end, phases)) {
      state.SkipWithError("the run did not reach the end of its STAT step");
      break;
    }
  }
  using benchmark::Counter;
  state.counters["equations"] = mesh.EquationCount();
  state.counters["elements"] = mesh.ElementCount();
  state.counters["profile_length"] = static_cast<double>(mesh.ProfileLength());
  state.counters["profile_work"] = mesh.ProfileWork();
  const double terms = DotProductTerms(mesh);
  state.counters["dot_terms"] = terms;
  for (int k = 0; k < Phases::kCount; ++k) {
    state.counters[std::string(Phases::kNames[k]) + "_ms"] = Counter(phases.ms[k], Counter::kAvgIterations);
  }
  const double solve = phases.ms[7], total = phases.ms[12];
  state.counters["solve_work_rate"] = solve > 0.0 ? mesh.ProfileWork() / (solve / 1000.0 / static_cast<double>(state.iterations())) : 0.0;
  state.counters["time_per_term_ns"] = terms > 0.0 ? solve * 1e6 / static_cast<double>(state.iterations()) / terms : 0.0;
  const double core = phases.ms[5] + phases.ms[6] + phases.ms[7] + phases.ms[9] + phases.ms[10];
  state.counters["solver_and_elements"] = total > 0.0 ? core / total : 0.0;
  std::filesystem::remove_all(dir);
}

// Plane strips nx by ny, numbered across ny; solid bars nx by ny by nz,
// numbered layer by layer. The bands widen with the size, so the profile
// work grows faster than the equations.
const bool kRegistered = [] {
  struct Case {
    const char* name;
    int a, b, c;
    int iterations;
  };
  const Case plane[] = {{"plane/1k", 32, 15, 0, 20}, {"plane/10k", 100, 50, 0, 3}, {"plane/100k", 316, 157, 0, 1}};
  const Case solid[] = {{"solid/1k", 5, 5, 10, 20}, {"solid/10k", 8, 8, 44, 3}, {"solid/100k", 12, 12, 207, 1}};
  for (const Case& c : plane) {
    benchmark::RegisterBenchmark((std::string("BM_LargeModel/") + c.name).c_str(), BM_LargeModel,
                                 [c] { return fea::test::PlaneStressStrip(c.a, c.b); })
        ->Iterations(c.iterations)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Case& c : solid) {
    benchmark::RegisterBenchmark((std::string("BM_LargeModel/") + c.name).c_str(), BM_LargeModel,
                                 [c] { return fea::test::SolidBar(c.a, c.b, c.c); })
        ->Iterations(c.iterations)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
