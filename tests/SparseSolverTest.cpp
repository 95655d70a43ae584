// The solver settings, and whole runs of the real programs with the sparse
// back-end (ANALYSIS_SOLVER=sparse): the refusals of contradictory settings,
// patch tests on generated meshes against their closed-form answer, the
// equations the profile solver leaves alone (no element reaches them, a zero
// row, a floating body), gap iterations that re-factor, the storage check,
// and the same listing and result tables as the double-precision profile
// solver where both are exact.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/run/PrecisionSetting.hpp"
#include "core/run/SolverSetting.hpp"
#include "tests/support/GeneratedMeshes.hpp"
#include "tests/support/ProgramProcess.hpp"
#include "tests/support/SolutionTestSupport.hpp"

namespace fea::test {
namespace {

// ---------------------------------------------------------------- settings

struct SettingCase {
  const char* solver;
  const char* threads;
  const char* precision;
  bool accepted;
  SolverKind kind;
  int threadCount;
  const char* reason;  // part of the refusal message
};

TEST(SolverSettings, ChoosesTheSolverAndRefusesContradictions) {
  const bool sparse = SparseSolverAvailable();
  const SettingCase cases[] = {
      {nullptr, nullptr, nullptr, true, SolverKind::Profile, 1, ""},
      {"", "", "", true, SolverKind::Profile, 1, ""},
      {"profile", nullptr, "single", true, SolverKind::Profile, 1, ""},
      {"sparse", nullptr, nullptr, sparse, SolverKind::Sparse, 1, "no sparse solver"},
      {"sparse", "2", "double", sparse, SolverKind::Sparse, 2, "no sparse solver"},
      {"sparse", nullptr, "single", false, SolverKind::Sparse, 1, "double precision only"},
      {"Sparse", nullptr, nullptr, false, SolverKind::Profile, 1, "must be profile or sparse"},
      {"mumps", nullptr, nullptr, false, SolverKind::Profile, 1, "must be profile or sparse"},
      {"profile", "0", nullptr, false, SolverKind::Profile, 1, "from 1 to 256"},
      {"profile", "257", nullptr, false, SolverKind::Profile, 1, "from 1 to 256"},
      {"profile", "2x", nullptr, false, SolverKind::Profile, 1, "from 1 to 256"},
      {"profile", "-1", nullptr, false, SolverKind::Profile, 1, "from 1 to 256"},
  };
  for (const SettingCase& c : cases) {
    SolverSettings settings;
    std::ostringstream err;
    const bool accepted = ParseSolverSettings({c.solver, c.threads, c.precision}, settings, err);
    const std::string name = std::string(c.solver ? c.solver : "(unset)") + " threads " + (c.threads ? c.threads : "(unset)");
    EXPECT_EQ(accepted, c.accepted) << name;
    if (accepted) {
      EXPECT_EQ(settings.kind, c.kind) << name;
      EXPECT_EQ(settings.threads, c.threadCount) << name;
      EXPECT_EQ(err.str(), "") << name;
    } else {
      EXPECT_NE(err.str().find(c.reason), std::string::npos) << name << ": " << err.str();
    }
  }
}

// ---------------------------------------------------------------- runs

// Sets an environment variable for one scope (unset when null).
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedSetting() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

const char* Program(int dimension) { return dimension == 3 ? ANALYSIS3D_PATH : ANALYSIS2D_PATH; }

// A run with the solver (null: the profile solver, in double precision,
// which the sparse back-end implies). Every run also writes its result
// tables (the listing is the same with or without them): their numbers
// carry every digit of the reals, which the listing's four or five do not.
ProcessRun RunWithSolver(const char* solver, int dimension, const std::string& model,
                         const std::string& storageWords = "4000000") {
  const ScopedSetting choice(kSolverSettingName, solver);
  const ScopedSetting threads(kThreadsSettingName, nullptr);
  const ScopedSetting tables("ANALYSIS_RESULT_TABLES", "1");
  const std::optional<std::string> precision = solver == nullptr ? std::optional<std::string>("double") : std::nullopt;
  return RunProgramProcess(Program(dimension), model, storageWords, "1700000000", precision);
}

// The listing as records (the control character first).
AnalysisResult Records(const ProcessRun& run) {
  AnalysisResult r;
  std::istringstream in(run.listing());
  std::string record;
  while (std::getline(in, record)) {
    if (!record.empty() && record.back() == '\r') record.pop_back();
    r.listing.push_back(record);
  }
  std::istringstream screen(run.out);
  while (std::getline(screen, record, '\r')) r.screen.push_back(record);
  return r;
}

bool ScreenHas(const ProcessRun& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

double EnergyOf(const AnalysisResult& r) {
  const int k = r.findContaining("ELASTIC STRAIN ENERGY INCREMENT=");
  EXPECT_GE(k, 0);
  if (k < 0) return 0.0;
  const std::string& record = r.listing[static_cast<std::size_t>(k)];
  return std::strtod(record.c_str() + record.find('=') + 1, nullptr);
}

// Two listings alike record by record: the same texts, and every number
// within `relative` of the largest magnitude in its column on its page, or
// within one unit of its last printed digit (two values that agree to far
// more digits than are printed still round apart when they straddle a
// half unit, such as an exact tie). A column that holds
// only rounding noise (a shear stress of a patch test) is compared against
// 1e-10 of the page's largest number: noise on both sides, of any sign.
void ExpectSameListing(const std::string& a, const std::string& b, double relative, const std::string& what) {
  struct Record {
    std::string text;
    std::vector<std::string> words;
    std::vector<double> numbers;  // NaN for a word that is not a number
  };
  auto records = [](const std::string& text) {
    std::vector<Record> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      Record r;
      r.text = line;
      r.words.push_back(line.substr(0, 1));  // the control character
      std::istringstream words(line.size() > 1 ? line.substr(1) : std::string());
      for (std::string w; words >> w;) r.words.push_back(w);
      for (const std::string& w : r.words) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        r.numbers.push_back(end != w.c_str() && *end == '\0' ? v : std::nan(""));
      }
      out.push_back(r);
    }
    return out;
  };
  // One unit of the last digit of a printed number: 1e-3 for 2.000, 1e-5 for .1037E-01.
  auto lastDigitUnit = [](const std::string& w) {
    const std::size_t point = w.find('.');
    if (point == std::string::npos) return 1.0;
    const std::size_t e = w.find_first_of("Ee", point);
    const std::size_t digits = (e == std::string::npos ? w.size() : e) - point - 1;
    const int exponent = e == std::string::npos ? 0 : std::atoi(w.c_str() + e + 1);
    return std::pow(10.0, exponent - static_cast<int>(digits));
  };
  const std::vector<Record> ra = records(a), rb = records(b);
  ASSERT_EQ(ra.size(), rb.size()) << what;
  int wrong = 0;
  for (std::size_t page = 0; page < ra.size();) {
    std::size_t next = page + 1;
    while (next < ra.size() && ra[next].words[0] != "1") ++next;
    std::vector<double> scale;
    double pageScale = 0.0;
    for (std::size_t k = page; k < next; ++k) {
      const Record& r = ra[k];
      if (scale.size() < r.numbers.size()) scale.resize(r.numbers.size(), 0.0);
      for (std::size_t i = 0; i < r.numbers.size(); ++i) {
        if (std::isnan(r.numbers[i])) continue;
        scale[i] = std::max(scale[i], std::fabs(r.numbers[i]));
        pageScale = std::max(pageScale, std::fabs(r.numbers[i]));
      }
    }
    for (std::size_t k = page; k < next; ++k) {
      const Record &x = ra[k], &y = rb[k];
      bool same = x.words.size() == y.words.size();
      for (std::size_t i = 0; same && i < x.words.size(); ++i) {
        if (std::isnan(x.numbers[i]) || std::isnan(y.numbers[i])) {
          same = x.words[i] == y.words[i];
        } else {
          same = std::fabs(x.numbers[i] - y.numbers[i]) <=
                 relative * scale[i] + 1e-10 * pageScale + 1.0001 * lastDigitUnit(x.words[i]);
        }
      }
      if (!same && ++wrong <= 5) {
        ADD_FAILURE() << what << " record " << k << ":\n" << x.text << "\n" << y.text;
      }
    }
    page = next;
  }
  EXPECT_EQ(wrong, 0) << what;
}

// The result tables of two runs alike: the same tables (model-nodes.csv,
// model-points.csv, model-elements.csv), headers, rows and labels, and every
// number (displacement, rotation, reaction, moment, point stress, principal
// stress, von Mises, member force, gap) within `relative` of the largest
// magnitude of its column in either run. An entry that is zero up to
// rounding (a reaction of a free dof, the lateral displacement of a plane
// truss) is so compared against its column's scale, not its own size.
//
// A column that is zero in exact arithmetic throughout (the shear stress of
// a patch test, the moment reactions of pinned supports) holds rounding
// noise only, of no scale of its own: it may differ besides by 1e-12 of the
// largest magnitude of its kind in all the tables (displacements; rotations;
// reactions with the member forces they sum; moments with the member
// moments; stresses), some ten thousand rounding units of doubles. The
// principal stresses come from the trigonometric roots of the cubic, which
// keep only half the digits of doubles at a double root (uniaxial stress:
// S2 = S3 = 0 come out near 5e-9 of S1 on either run): they may differ
// besides by 5e-8 of the largest stress.
void ExpectSameTables(const ProcessRun& a, const ProcessRun& b, double relative, const std::string& what) {
  struct Table {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
  };
  auto read = [](const std::string& text) {
    Table t;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
      if (!line.empty() && line.back() == ',') cells.push_back("");
      (t.head.empty() ? t.head : t.rows.emplace_back()) = cells;
    }
    return t;
  };
  // Numbering, types and restrained dofs: compared as text.
  auto label = [](const std::string& name) {
    for (const char* l : {"node", "element", "type", "point", "surface", "restrained_dofs", "gap_status"}) {
      if (name == l) return true;
    }
    return false;
  };
  auto principal = [](const std::string& name) { return name == "s1" || name == "s2" || name == "s3"; };
  // The kind of a column: its name without the member end and the axes.
  auto kind = [](std::string name) {
    if (name == "von_mises" || name[0] == 's') return std::string("s");
    if (name == "axial_force" || name == "gap_force") return std::string("f");
    if (name == "gap") return std::string("u");
    if (name.rfind("a_", 0) == 0 || name.rfind("b_", 0) == 0) name = name.substr(2);
    while (!name.empty() && std::string("xyz").find(name.back()) != std::string::npos) name.pop_back();
    return name;
  };
  auto number = [](const std::string& cell) { return std::strtod(cell.c_str(), nullptr); };
  std::vector<std::string> names[2];
  for (int r = 0; r < 2; ++r) {
    for (const auto& [name, text] : (r == 0 ? a : b).files) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) names[r].push_back(name);
    }
  }
  ASSERT_EQ(names[0], names[1]) << what;
  ASSERT_NE(a.files.count("model-nodes.csv"), 0u) << what << ": no node table";
  std::map<std::string, std::array<Table, 2>> tables;
  std::map<std::string, double> kindScale;
  for (const std::string& name : names[0]) {
    std::array<Table, 2>& t = tables[name];
    t = {read(a.files.at(name)), read(b.files.at(name))};
    ASSERT_EQ(t[0].head, t[1].head) << what << " " << name;
    ASSERT_EQ(t[0].rows.size(), t[1].rows.size()) << what << " " << name;
    for (const Table& side : t) {
      for (const auto& row : side.rows) {
        ASSERT_EQ(row.size(), side.head.size()) << what << " " << name;
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (label(side.head[i]) || row[i].empty()) continue;
          double& scale = kindScale[kind(side.head[i])];
          scale = std::max(scale, std::fabs(number(row[i])));
        }
      }
    }
  }
  for (const auto& [name, t] : tables) {
    const std::string where = what + " " + name;
    const std::vector<std::string>& head = t[0].head;
    std::vector<double> tolerance(head.size(), 0.0);
    for (std::size_t i = 0; i < head.size(); ++i) {
      if (label(head[i])) continue;
      double scale = 0.0;
      for (const Table& side : t) {
        for (const auto& row : side.rows) {
          if (!row[i].empty()) scale = std::max(scale, std::fabs(number(row[i])));
        }
      }
      tolerance[i] = relative * scale + (principal(head[i]) ? 5e-8 : 1e-12) * kindScale[kind(head[i])];
    }
    int wrong = 0;
    for (std::size_t k = 0; k < t[0].rows.size(); ++k) {
      for (std::size_t i = 0; i < head.size(); ++i) {
        const std::string &x = t[0].rows[k][i], &y = t[1].rows[k][i];
        const bool same = label(head[i]) || x.empty() || y.empty() ? x == y
                                                                   : std::fabs(number(x) - number(y)) <= tolerance[i];
        if (!same && ++wrong <= 5) {
          ADD_FAILURE() << where << " row " << k + 1 << " " << head[i] << ": " << x << " against " << y
                        << " (tolerance " << tolerance[i] << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0) << where;
  }
}

#define REQUIRE_SPARSE()                                                      \
  do {                                                                        \
    if (!SparseSolverAvailable()) GTEST_SKIP() << "built without the sparse solver"; \
  } while (false)

TEST(SparseSolverRun, RefusesUnknownAndContradictorySettingsWithStatusOne) {
  const std::string model = ModelText("spring_chain_x.dat");
  {
    const ProcessRun run = RunWithSolver("multifrontal", 3, model);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ANALYSIS_SOLVER=multifrontal is refused"), std::string::npos) << run.err;
    EXPECT_FALSE(run.wroteListing());
  }
  {
    const ScopedSetting choice(kSolverSettingName, "sparse");
    const ProcessRun run = RunProgramProcess(Program(3), model, std::nullopt, std::nullopt, "single");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ANALYSIS_SOLVER=sparse is refused"), std::string::npos) << run.err;
    EXPECT_FALSE(run.wroteListing());
  }
}

// The sparse solver lives in a module beside the program, loaded only when
// it is chosen: a copy of the program without its module (none, or a file
// that is no module) runs the profile solver as the real one does and
// refuses the sparse solver, naming the file.
TEST(SparseSolverRun, AProgramWithoutItsModuleRefusesOnlyTheSparseSolver) {
  REQUIRE_SPARSE();
  const std::string model = ModelText("spring_chain_x.dat");
  const ScopedSetting profileChoice(kSolverSettingName, nullptr);
  const ProcessRun reference = RunProgramProcess(Program(3), model, std::nullopt, "1700000000");
  ASSERT_EQ(reference.status, 0) << reference.out << reference.err;
  struct ModuleCase {
    const char* name;
    bool present;  // an empty file in the module's place
  };
  for (const ModuleCase& c : {ModuleCase{"no module", false}, ModuleCase{"an empty file", true}}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "no-module-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path directory(pattern);
    const std::filesystem::path program = directory / "analysis3d";
    std::filesystem::copy_file(Program(3), program);
    const std::filesystem::path module = directory / "analysis_sparse.so";
    if (c.present) std::ofstream(module).close();
    {
      const ProcessRun run = RunProgramProcess(program.string(), model, std::nullopt, "1700000000");
      EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
      EXPECT_EQ(run.listing(), reference.listing()) << c.name;
    }
    {
      const ScopedSetting choice(kSolverSettingName, "sparse");
      const ProcessRun run = RunProgramProcess(program.string(), model, std::nullopt, "1700000000");
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_NE(run.err.find("ANALYSIS_SOLVER=sparse is refused: the sparse solver module " + module.string() +
                             " cannot be loaded: "),
                std::string::npos)
          << c.name << ": " << run.err;
      EXPECT_FALSE(run.wroteListing()) << c.name;
    }
    std::filesystem::remove_all(directory);
  }
}

// The patch tests: the linear field is reproduced by any mesh, and the
// sparse factorisation in double keeps it to the printed digits, the
// energy 0.5 * traction^2 / E * volume included.
TEST(SparseSolverRun, GeneratedPatchMeshesGiveTheExactField) {
  REQUIRE_SPARSE();
  struct Case {
    GeneratedMesh mesh;
    double volume;
  };
  const Case cases[] = {{PlaneStressStrip(40, 12), 40.0 * 12.0}, {SolidBar(4, 3, 12), 4.0 * 3.0 * 12.0}};
  for (const Case& c : cases) {
    const GeneratedMesh& m = c.mesh;
    const ProcessRun run = RunWithSolver("sparse", m.dimension, m.Text());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const AnalysisResult r = Records(run);
    const double exact = 0.5 * m.traction * m.traction / m.youngsModulus * c.volume;
    EXPECT_NEAR(EnergyOf(r), exact, 1e-5 * exact) << m.title;
    const auto sections = DisplacementSections(r, m.NodeCount());
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(static_cast<int>(sections[0].size()), m.NodeCount());
    const double strain = m.traction / m.youngsModulus, nu = m.poissonsRatio;
    int wrong = 0;
    for (int n = 1; n <= m.NodeCount(); ++n) {
      const std::vector<double>& row = sections[0][static_cast<std::size_t>(n - 1)];
      const auto& x = m.nodes[static_cast<std::size_t>(n - 1)];
      std::vector<double> u;
      if (m.dimension == 2) {
        u = {strain * AsRead(x[0]), -nu * strain * AsRead(x[1])};
      } else {
        u = {-nu * strain * AsRead(x[0]), -nu * strain * AsRead(x[1]), strain * AsRead(x[2])};
      }
      for (std::size_t j = 0; j < u.size(); ++j) {
        const double printed = row[1 + static_cast<std::size_t>(m.dimension) + j];
        // Four significant digits printed; the rest is far below them.
        const double step = u[j] == 0.0 ? 1e-9 : 6e-4 * std::fabs(u[j]) + 1e-9;
        if (std::fabs(printed - u[j]) > step && ++wrong <= 5) {
          ADD_FAILURE() << m.title << " node " << n << " dof " << j + 1 << ": " << printed << " exact " << u[j];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(ScreenHas(run, "SPARSE MATRIX ENTRIES:"));
  }
}

// Two springs in a chain along x; node 4 belongs to no element but carries a
// load, and the y and z dofs of the spring nodes have zero rows. The
// profile solver leaves every such equation alone: its solution is its
// right-hand side (the load itself at node 4, 0 elsewhere); the sparse
// back-end does the same and the listings agree line for line.
TEST(SparseSolverRun, EquationsNoElementReachesKeepTheirRightHandSide) {
  REQUIRE_SPARSE();
  const std::string model = Lines({
      "Two springs in x and a node no element reaches",
      "4 2 1 1 3 3 2 0 0",
      "NODE",
      "1 0.0 0.0 0.0",
      "2 1.0 0.0 0.0",
      "3 2.0 0.0 0.0",
      "4 5.0 5.0 5.0",
      "ELEM",
      "1 1 2 0 0 0 0 0 0 1 1 11",
      "2 2 3 0 0 0 0 0 0 1 1 11",
      "MATE",
      "1 0.0 0.0 0.0 0.0",
      "PROP",
      "1 100.0 9*0.0",
      "BOUN",
      "1 1 0.0",
      "0 0 0",
      "FORC",
      "3 1 5.0",
      "4 2 7.0",
      "0 0 0",
      "END",
      "STAT             1       1       1       1       1",
      "END",
  });
  const ProcessRun profile = RunWithSolver(nullptr, 3, model);
  const ProcessRun sparse = RunWithSolver("sparse", 3, model);
  ASSERT_EQ(profile.status, 0);
  ASSERT_EQ(sparse.status, 0) << sparse.out << sparse.err;
  ExpectSameListing(sparse.listing(), profile.listing(), 1e-6, "springs and a lone node");
  ExpectSameTables(sparse, profile, 1e-6, "springs and a lone node");
  const auto rows = DisplacementSections(Records(sparse), 4);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3][5], 7.0) << "node 4, y: its load";
  EXPECT_TRUE(ScreenHas(sparse, "ZERO PIVOTS SKIPPED:"));
}

// A soft spring, a spring many times as stiff, a soft spring, pulled by 5
// at the free end: u = 5, 5 + 5 / k, 10 + 5 / k. Its stiff spring leaves a
// pivot of about 1 / k of the matrix norm, a real one that must be solved
// (not taken for the rounding of a singular matrix), as the profile solver
// does: only the 8 lateral dofs, whose rows are empty, are null pivots.
// Rounding leaves about k times the double precision in the solution: at
// k = 1e8 both solvers agree to 1e-6, at k = 1e11 to the printed digits.
TEST(SparseSolverRun, AStiffLinkIsSolvedNotTakenForANullPivot) {
  REQUIRE_SPARSE();
  const struct {
    const char* stiffness;
    double energyTolerance;
    bool sameListing;
  } cases[] = {{"1.0E+08", 1e-6, true}, {"1.0E+11", 1e-3, false}};
  for (const auto& c : cases) {
    const std::string stiffness = c.stiffness;
    const std::string model = Lines({
        "Soft, stiff and soft springs in x",
        "4 3 1 2 3 3 2 0 0",
        "NODE",
        "1 0.0 0.0 0.0",
        "2 1.0 0.0 0.0",
        "3 2.0 0.0 0.0",
        "4 3.0 0.0 0.0",
        "ELEM",
        "1 1 2 0 0 0 0 0 0 1 1 11",
        "2 2 3 0 0 0 0 0 0 1 2 11",
        "3 3 4 0 0 0 0 0 0 1 1 11",
        "MATE",
        "1 0.0 0.0 0.0 0.0",
        "PROP",
        "1 1.0 9*0.0",
        "2 " + stiffness + " 9*0.0",
        "BOUN",
        "1 1 0.0",
        "0 0 0",
        "FORC",
        "4 1 5.0",
        "0 0 0",
        "END",
        "STAT             1       1       1       1       1",
        "END",
    });
    const ProcessRun profile = RunWithSolver(nullptr, 3, model);
    const ProcessRun sparse = RunWithSolver("sparse", 3, model);
    ASSERT_EQ(sparse.status, 0) << sparse.out << sparse.err;
    EXPECT_TRUE(ScreenHas(sparse, "ZERO PIVOTS SKIPPED:       8")) << stiffness << sparse.out;
    const auto rows = DisplacementSections(Records(sparse), 4);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1][4], 5.0) << stiffness;
    EXPECT_EQ(rows[0][2][4], 5.0) << stiffness;
    EXPECT_EQ(rows[0][3][4], 10.0) << stiffness;
    EXPECT_NEAR(EnergyOf(Records(sparse)), 25.0, c.energyTolerance) << stiffness;
    if (c.sameListing) {
      ExpectSameListing(sparse.listing(), profile.listing(), 1e-6, stiffness);
      ExpectSameTables(sparse, profile, 1e-6, stiffness);
    }
  }
}

// A block of solids held nowhere is a mechanism: six rigid modes. The
// profile solver divides by pivots that rounding has left barely nonzero;
// the sparse back-end finds the six null pivots, says so on the screen and
// leaves the rigid modes out. Under self-equilibrated loads (a pull on two
// opposite faces) the solution is the stretch of the block.
TEST(SparseSolverRun, AFloatingBodyShowsItsSixNullPivots) {
  REQUIRE_SPARSE();
  GeneratedMesh m = SolidBar(2, 2, 2, false);
  m.restraints.clear();
  for (int e = 1; e <= 4; ++e) m.loadedFaces.push_back({e, 6});  // the faces z = 0, pulled the other way
  const ProcessRun run = RunWithSolver("sparse", 3, m.Text());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(ScreenHas(run, "ZERO PIVOTS SKIPPED:       6")) << run.out;
  // The error estimate, one more solve with the sparse factors, leaves the
  // six modes out and finds the stretch exact.
  EXPECT_FALSE(ScreenHas(run, "ACCURACY WARNING")) << run.out;
  const AnalysisResult r = Records(run);
  const double energy = EnergyOf(r);
  EXPECT_TRUE(std::isfinite(energy));
  EXPECT_GT(energy, 0.0);
  EXPECT_NEAR(energy, 0.5 * m.traction * m.traction / m.youngsModulus * 8.0, 1e-3 * energy);
}

// The gap examples re-form and re-factor the stiffness in every iteration;
// the sparse back-end follows the same statuses to the same listing.
TEST(SparseSolverRun, GapIterationsGiveTheProfileListing) {
  REQUIRE_SPARSE();
  const struct {
    int dimension;
    const char* example;
  } cases[] = {{3, "gap3d-contact.dat"}, {2, "gap2d-cantilever-stop.dat"}};
  for (const auto& c : cases) {
    std::ifstream in(std::string(TEST_MODELS_DIR) + "/../../examples/" + c.example, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const ProcessRun profile = RunWithSolver(nullptr, c.dimension, text.str());
    const ProcessRun sparse = RunWithSolver("sparse", c.dimension, text.str());
    ASSERT_EQ(sparse.status, 0) << sparse.out << sparse.err;
    ExpectSameListing(sparse.listing(), profile.listing(), 1e-6, c.example);
    EXPECT_NE(sparse.out.find("NONCONVERGED  GAPS"), std::string::npos);
  }
}

// The sparse requirement (working-area arrays, matrix entries and the
// predicted factors) is checked against the storage limit like the profile:
// too small a limit stops the run with the storage lines.
TEST(SparseSolverRun, StorageCheckCountsTheMatrixAndThePredictedFactors) {
  REQUIRE_SPARSE();
  const GeneratedMesh m = SolidBar(3, 3, 6);
  const ProcessRun fits = RunWithSolver("sparse", 3, m.Text());
  ASSERT_EQ(fits.status, 0);
  const AnalysisResult r = Records(fits);
  // The second storage report is the sparse one: parse its requirement.
  const std::size_t at = fits.out.rfind("MEMORY REQD:");
  ASSERT_NE(at, std::string::npos);
  const long required = std::strtol(fits.out.c_str() + at + 12, nullptr, 10);
  EXPECT_GT(required, m.StorageWords() / 4) << "the factors are counted";
  const ProcessRun tight = RunWithSolver("sparse", 3, m.Text(), std::to_string(required - 1));
  EXPECT_EQ(tight.status, 1);
  const AnalysisResult t = Records(tight);
  EXPECT_GE(t.find("     ** ERROR ** INSUFFICIENT MEMORY"), 0);
  EXPECT_GE(t.findContaining("REQUIRED=" + std::string(9 - std::to_string(required).size(), ' ') + std::to_string(required)), 0);
  EXPECT_EQ(t.findContaining("NODAL DISPLACEMENT SOLUTION"), -1);
  const ProcessRun exact = RunWithSolver("sparse", 3, m.Text(), std::to_string(required));
  EXPECT_EQ(exact.status, 0);
}

// Every worked example: the sparse back-end and the double-precision profile
// solver print the same listing (numbers to 1e-6 of their column's scale)
// and write the same result tables, every digit of which is compared.
TEST(SparseSolverRun, EveryExampleGivesTheDoubleProfileListing) {
  REQUIRE_SPARSE();
  const std::filesystem::path examples = std::filesystem::path(TEST_MODELS_DIR) / ".." / ".." / "examples";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".dat") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The dimension is the fifth control count, on the lines behind the title.
    std::istringstream counts(text.str().substr(text.str().find('\n') + 1));
    std::string word;
    for (int k = 0; k < 5 && counts >> word;) {
      for (char& c : word) c = c == ',' ? ' ' : c;
      std::istringstream parts(word);
      for (std::string part; k < 5 && parts >> part;) ++k;
    }
    const int dimension = std::atoi(word.c_str()) == 2 ? 2 : 3;
    const ProcessRun profile = RunWithSolver(nullptr, dimension, text.str());
    const ProcessRun sparse = RunWithSolver("sparse", dimension, text.str());
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(profile.status, 0) << name << profile.err;
    ASSERT_EQ(sparse.status, 0) << name << ": " << sparse.out << sparse.err;
    ExpectSameListing(sparse.listing(), profile.listing(), 1e-6, name);
    ExpectSameTables(sparse, profile, 1e-6, name);
    ++count;
  }
  EXPECT_GT(count, 10);
}

// The generated meshes of the tests above, distorted and regular, and a
// model file of the test models: the two solvers agree to 1e-6 in the
// result tables as in the listing.
TEST(SparseSolverRun, GeneratedModelsGiveTheDoubleProfileTables) {
  REQUIRE_SPARSE();
  const struct {
    int dimension;
    std::string title;
    std::string text;
  } cases[] = {
      {2, "plane strip 40 x 12", PlaneStressStrip(40, 12).Text()},
      {2, "regular plane strip 40 x 12", PlaneStressStrip(40, 12, false).Text()},
      {3, "solid bar 4 x 3 x 12", SolidBar(4, 3, 12).Text()},
      {3, "solid bar 3 x 3 x 6", SolidBar(3, 3, 6).Text()},
      {3, "regular solid bar 2 x 2 x 2", SolidBar(2, 2, 2, false).Text()},
      {3, "spring_chain_x.dat", ModelText("spring_chain_x.dat")},
  };
  for (const auto& c : cases) {
    const ProcessRun profile = RunWithSolver(nullptr, c.dimension, c.text);
    const ProcessRun sparse = RunWithSolver("sparse", c.dimension, c.text);
    ASSERT_EQ(profile.status, 0) << c.title << profile.out << profile.err;
    ASSERT_EQ(sparse.status, 0) << c.title << sparse.out << sparse.err;
    ExpectSameListing(sparse.listing(), profile.listing(), 1e-6, c.title);
    ExpectSameTables(sparse, profile, 1e-6, c.title);
  }
}

}  // namespace
}  // namespace fea::test
