// The storage limit setting ANALYSIS_STORAGE_WORDS: the values refused and
// their messages, the working-area figures on the screen, models beyond the
// default working area, and listings that do not depend on the setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/ArrayLayout.hpp"
#include "core/run/RunDriver.hpp"
#include "core/base/Stop.hpp"
#include "core/run/StorageSetting.hpp"
#include "tests/support/GeneratedMeshes.hpp"
#include "tests/support/ProgramProcess.hpp"

namespace fea::test {
namespace {

// Checks the storage limit setting at two levels. Parse feeds texts and machine sizes straight to
// ParseStorageLimit and collects its verdict, limit and message, while the program tests pass a
// model and a setting to RunProgramProcess and compare exit status, screen, standard error and
// listing. Refusal builds the message that both levels expect, so the wording is pinned once for
// the parser and the programs. The last group reads the example models from disk, picks the
// program by the dimension found in the model text, and compares whole runs with each other
// instead of with stored results.
const char* const kPrograms[] = {ANALYSIS3D_PATH, ANALYSIS2D_PATH};

// A model each program runs to its end: a bar of two nodes, one end fixed.
std::string SmallModel(int dimension) {
  // The fifth control count repeats the dimension, and the coordinates and BOUN records follow it.
  // Node 2 stays free in direction 1 only, where the load of 10 acts, so the model solves without
  // a singular stiffness.
  if (dimension == 3) {
    return "Bar under end load\n2 1 1 1 3 3 2 0 0\nNODE\n1 0 0 0\n2 1 0 0\nELEM\n1 1 2 0 0 0 0 0 0 1 1 10\n"
           "MATE\n1 1000.0 0.3 0.0 0.0\nPROP\n1 1.0 9*0.0\nBOUN\n1 1 0.0\n1 2 0.0\n1 3 0.0\n2 2 0.0\n2 3 0.0\n0 0 0\n"
           "FORC\n2 1 10.0\n0 0 0\nEND\nSTAT         1       1       1       1       1\nEND\n";
  }
  return "Bar under end load\n2 1 1 1 2 2 2 0 0\nNODE\n1 0 0\n2 1 0\nELEM\n1 1 2 0 0 0 0 0 0 1 1 10\n"
         "MATE\n1 1000.0 0.3 0.0 0.0\nPROP\n1 1.0 9*0.0\nBOUN\n1 1 0.0\n1 2 0.0\n2 2 0.0\n0 0 0\n"
         "FORC\n2 1 10.0\n0 0 0\nEND\nSTAT         1       1       1       1       1\nEND\n";
}

// Taking a std::string makes the comparison one of text; two const char* paths would be compared
// by address.
int DimensionOf(const std::string& program) { return program == ANALYSIS2D_PATH ? 2 : 3; }

// Holds the complete text including the line end. Tests compare it for equality, so extra output
// on the error stream fails them too.
std::string Refusal(const std::string& value, const std::string& why) {
  return "ANALYSIS_STORAGE_WORDS=" + value + " is refused: " + why + "\n";
}

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The size test must come first: width - text.size() is unsigned and would wrap to a huge count
// for a longer text. With width 8, "16001" gets three blanks in front.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// --- the rules, for given texts and machine sizes ---

struct Parsed {
  bool accepted = false;
  // Starts at 0, not at the default, so a test that finds 16000 here knows that ParseStorageLimit
  // stored it, even for a refused text.
  std::int32_t limit = 0;
  std::string message;
};

// A machineBytes of 0 stands for an unknown memory size, which switches the memory check off; the
// tests of the other rules therefore do not depend on the computer they run on.
Parsed Parse(const char* text, long long machineBytes = 0) {
  Parsed p;
  std::ostringstream err;
  p.accepted = ParseStorageLimit(text, 16000, machineBytes, p.limit, err);
  p.message = err.str();
  return p;
}

TEST(StorageSetting, AbsentOrEmptyGivesTheDefaultSilently) {
  // The cast gives both list entries the type const char*; a bare nullptr beside a string literal
  // would leave the loop without a common element type.
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    const Parsed p = Parse(text);
    EXPECT_TRUE(p.accepted);
    EXPECT_EQ(p.limit, 16000);
    EXPECT_EQ(p.message, "");
  }
}

TEST(StorageSetting, WholeNumbersFromTheDefaultToTheLargestPositionAreTaken) {
  EXPECT_EQ(Parse("16000").limit, 16000);
  EXPECT_EQ(Parse("16001").limit, 16001);
  EXPECT_EQ(Parse("250000").limit, 250000);
  // The largest 32-bit signed integer, 2^31 - 1, is itself still accepted.
  EXPECT_EQ(Parse("2147483647").limit, 2147483647);
  // Leading zeros do not make a number larger.
  const Parsed zeros = Parse("000000000000000020000");
  // This text has more digits than the largest limit, so a check on length alone would wrongly
  // refuse it.
  EXPECT_TRUE(zeros.accepted) << zeros.message;
  EXPECT_EQ(zeros.limit, 20000);
  EXPECT_TRUE(Parse("02147483647").accepted);
}

TEST(StorageSetting, RefusesWhatIsNotAWholeNumberOfWords) {
  // The signed and the blank-led texts matter most: the C library's number conversions skip
  // leading blanks and accept a sign, so the parser has to be stricter than they are.
  for (const char* text : {"abc", "12.5", "-20000", "+20000", " 20000", "20000 ", "2e5", "20,000", "0x4000"}) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.accepted) << text;
    EXPECT_EQ(p.message, Refusal(text, "the storage limit must be a whole number of words"));
    EXPECT_EQ(p.limit, 16000) << "a refused setting leaves the default";
  }
}

TEST(StorageSetting, RefusesLimitsBelowTheDefault) {
  // "00015999" is longer than "16000" yet smaller, so the comparison must go by value. The message
  // repeats the text as it was given, zeros included.
  for (const char* text : {"0", "15999", "00015999"}) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.accepted) << text;
    EXPECT_EQ(p.message, Refusal(text, "the storage limit must be at least 16000 words"));
  }
}

TEST(StorageSetting, RefusesLimitsBeyondTheLargestPosition) {
  // 4294967296 is 2^32 and would become 0 if cut to 32 bits, giving the "at least" message
  // instead; the twenty nines do not fit 64 bits either. The range must be tested before the value
  // is narrowed.
  for (const char* text : {"2147483648", "4294967296", "99999999999999999999", "0002147483648"}) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.accepted) << text;
    EXPECT_EQ(p.message, Refusal(text, "the storage limit must not exceed 2147483647 words"));
  }
}

TEST(StorageSetting, RefusesMoreWordsThanTheMachineHoldsAtFourBytesAWord) {
  const long long machine = 1000000;
  // 250000 words take exactly 1000000 bytes, and equality is allowed. One word more needs 1000004,
  // the figure in the message.
  EXPECT_EQ(Parse("250000", machine).limit, 250000);
  const Parsed p = Parse("250001", machine);
  EXPECT_FALSE(p.accepted);
  EXPECT_EQ(p.message, Refusal("250001", "the machine's memory cannot hold 1000004 bytes"));
  EXPECT_TRUE(Parse("2147483647", 0).accepted) << "an unknown memory size is not tested";
}

// The profile check under the largest limit: a profile that ends on the
// limit fits, one that runs past the largest 32-bit position does not (it
// must not pass as that position). The profile starts at an odd position,
// where a real starts in either precision, and has as many reals as the
// words up to the limit hold.
TEST(StorageSetting, ProfileCheckHoldsAtTheLargestLimit) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  MemorySink screen, listing;
  std::int32_t firstFree = 1001;
  EXPECT_EQ(ReserveProfileMatrix((kLargest - 1001) / kWordsPerReal, firstFree, kLargest, screen, listing), 1001);
  EXPECT_EQ(firstFree, kLargest);
  EXPECT_TRUE(listing.records.empty());

  firstFree = 1001;
  EXPECT_THROW(ReserveProfileMatrix(kLargest, firstFree, kLargest, screen, listing), ProgramStop);
  ASSERT_EQ(listing.records.size(), 3u);
  EXPECT_EQ(listing.records[0], "     ** ERROR ** INSUFFICIENT MEMORY");
  EXPECT_EQ(listing.records[1], "     REQUIRED= ********");
  EXPECT_EQ(listing.records[2], "     AVAILABLE= ********");
}

// --- the programs ---

TEST(StorageSettingPrograms, RefusedValuesStopBeforeTheBannerWithStatusOne) {
  const struct {
    const char* value;
    const char* why;
  } cases[] = {
      {"abc", "the storage limit must be a whole number of words"},
      {"12.5", "the storage limit must be a whole number of words"},
      {"-20000", "the storage limit must be a whole number of words"},
      {"15999", "the storage limit must be at least 16000 words"},
      {"2147483648", "the storage limit must not exceed 2147483647 words"},
  };
  for (const char* program : kPrograms) {
    for (const auto& c : cases) {
      // SmallModel is valid input, so status 1 here comes from the setting and not from the model.
      const ProcessRun run = RunProgramProcess(program, SmallModel(DimensionOf(program)), std::string(c.value));
      EXPECT_EQ(run.status, 1) << program << " " << c.value;
      EXPECT_EQ(run.err, Refusal(c.value, c.why)) << program;
      EXPECT_EQ(run.out, "") << "no banner for a refused setting";
      EXPECT_FALSE(run.wroteListing()) << "no listing for a refused setting";
    }
  }
}

// The working area on the banner (4 bytes a word, 5 positions, widened for a
// larger value) and the storage checks' MEMORY AVAIL: (8 positions) show the
// chosen size.
TEST(StorageSettingPrograms, BannerAndStorageChecksShowTheChosenSize) {
  const struct {
    // std::nullopt runs without the setting and an empty string runs with an empty one; both must
    // end up at 16000 words.
    std::optional<std::string> setting;
    // Four times the words: 24999 gives 99996, the last row to fit five positions, and 25000 gives
    // 100000, which widens the field.
    const char* bytes;  // the banner's field
    const char* words;  // the MEMORY AVAIL: field
  } cases[] = {
      {std::nullopt, "64000", "   16000"}, {std::string(), "64000", "   16000"},  {std::string("16000"), "64000", "   16000"},
      {std::string("20000"), "80000", "   20000"}, {std::string("24999"), "99996", "   24999"},
      {std::string("25000"), "100000", "   25000"}, {std::string("1000000"), "4000000", " 1000000"},
  };
  for (const char* program : kPrograms) {
    for (const auto& c : cases) {
      const ProcessRun run = RunProgramProcess(program, SmallModel(DimensionOf(program)), c.setting);
      const std::string label = std::string(program) + " with " + (c.setting ? "'" + *c.setting + "'" : "no setting");
      EXPECT_EQ(run.status, 0) << label << "\n" << run.out << run.err;
      EXPECT_EQ(Count(run.out, std::string("  WORKING AREA: ") + c.bytes + " BYTES  "), 1) << label;
      // The input check and the profile check, each ending its line.
      EXPECT_EQ(Count(run.out, std::string("MEMORY AVAIL:") + c.words + "\r\n"), 2) << label << "\n" << run.out;
      // Counting the label without its value rules out a third storage line that shows some other
      // size.
      EXPECT_EQ(Count(run.out, "MEMORY AVAIL:"), 2) << label;
      EXPECT_NE(run.out.find(" Normal program exit point\r\n"), std::string::npos) << label;
    }
  }
}

TEST(StorageSettingPrograms, AvailableWordsBeyondEightDigitsFillTheFieldWithAsterisks) {
  // Nine digits, one more than the field holds. The banner still prints its number in full, and
  // the run ends normally because only the display overflows.
  const ProcessRun run = RunProgramProcess(ANALYSIS3D_PATH, SmallModel(3), std::string("100000000"));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Count(run.out, "  WORKING AREA: 400000000 BYTES  "), 1);
  EXPECT_EQ(Count(run.out, "MEMORY AVAIL:********\r\n"), 2) << run.out;
}

// A model of more than 16000 words: refused by default, with the storage
// lines naming its requirement; analysed with the setting at exactly that
// requirement; refused again one word below it. The program runs in the
// precision of this build, whose words a real takes in StorageWords; in
// either precision the mesh's input and solution arrays fit the default
// area and its profile does not, so the refusal names the whole requirement.
TEST(StorageSettingPrograms, ModelBeyondTheDefaultAreaRunsWithTheSettingAtItsRequirement) {
  const GeneratedMesh mesh = PlaneStressStrip(30, 10);
  const std::int64_t required = mesh.StorageWords();
  ASSERT_GT(required, 16000);
  const std::string need = std::to_string(required);
  const auto run = [&mesh](const std::optional<std::string>& storageWords) {
    const std::optional<std::string> precision = kWordsPerReal == 1 ? std::nullopt : std::optional<std::string>("double");
    return RunProgramProcess(ANALYSIS2D_PATH, mesh.Text(), storageWords, std::nullopt, precision);
  };

  const ProcessRun standard = run(std::nullopt);
  EXPECT_EQ(standard.status, 1);
  EXPECT_NE(standard.out.find("Stop - Program terminated.\r\n"), std::string::npos) << standard.out;
  EXPECT_NE(standard.listing().find("    ** ERROR ** INSUFFICIENT MEMORY\r\n     REQUIRED= " + RightAligned(need, 8) +
                                    "\r\n     AVAILABLE=    16000\r\n"),
            std::string::npos);
  EXPECT_EQ(standard.listing().find("NODAL DISPLACEMENT SOLUTION"), std::string::npos);

  const ProcessRun enough = run(need);
  EXPECT_EQ(enough.status, 0) << enough.out << enough.err;
  EXPECT_NE(enough.out.find("MEMORY REQD:" + RightAligned(need, 8) + "    MEMORY AVAIL:" + RightAligned(need, 8)),
            std::string::npos)
      << enough.out;
  EXPECT_EQ(enough.listing().find("INSUFFICIENT MEMORY"), std::string::npos);
  EXPECT_EQ(Count(enough.listing(), "NODAL DISPLACEMENT SOLUTION"), (mesh.NodeCount() + 49) / 50);
  EXPECT_NE(enough.listing().find("NODAL REACTIONS"), std::string::npos);

  const std::string less = std::to_string(required - 1);
  const ProcessRun tight = run(less);
  EXPECT_EQ(tight.status, 1);
  EXPECT_NE(tight.listing().find("     REQUIRED= " + RightAligned(need, 8) + "\r\n     AVAILABLE= " +
                                 RightAligned(less, 8) + "\r\n"),
            std::string::npos);
}

// --- the examples, with and without the setting ---

// The fifth of the nine control counts (free format: blanks or commas
// between values, r*v repeats, a slash ends the list).
int ModelDimension(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the title
  std::vector<std::string> counts;
  // The counts may be spread over several lines, so reading goes on until nine are found, a slash
  // ends the list or the text runs out.
  while (counts.size() < 9 && std::getline(in, line)) {
    for (char& c : line) {
      if (c == ',' || c == '\t' || c == '\r') c = ' ';
    }
    std::istringstream fields(line.substr(0, line.find('/')));
    std::string field;
    while (counts.size() < 9 && fields >> field) {
      const std::size_t star = field.find('*');
      const int repeat = star == std::string::npos ? 1 : std::stoi(field.substr(0, star));
      // A repeat is written out as separate entries so that position 4 stays the fifth count: "4*1
      // 3" becomes 1 1 1 1 3 and yields 3.
      for (int k = 0; k < repeat; ++k) counts.push_back(star == std::string::npos ? field : field.substr(star + 1));
    }
    if (line.find('/') != std::string::npos) break;
  }
  // Fewer than five counts give 0, which the caller rejects as neither 2 nor 3.
  return counts.size() >= 5 ? std::stoi(counts[4]) : 0;
}

std::string ReadText(const std::filesystem::path& path) {
  // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
  // empty string, and ModelDimension then returns 0.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StorageSettingExamples, EveryExampleGivesTheSameOutputWithTheDefaultSetExplicitly) {
  // Climbs two levels from the models directory. TEST_MODELS_DIR must not end in a slash, because
  // the first parent_path would then remove only that slash.
  const std::filesystem::path examples = std::filesystem::path(TEST_MODELS_DIR).parent_path().parent_path() / "examples";
  std::vector<std::filesystem::path> models;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() == ".dat") models.push_back(entry.path());
  }
  // Without this an empty directory would let the loop below pass without comparing anything.
  ASSERT_FALSE(models.empty()) << examples;
  const std::string epoch = "549896703";  // the clock lines then match from run to run
  for (const auto& path : models) {
    const std::string model = ReadText(path);
    const int dimension = ModelDimension(model);
    ASSERT_TRUE(dimension == 2 || dimension == 3) << path;
    const std::string program = dimension == 2 ? ANALYSIS2D_PATH : ANALYSIS3D_PATH;
    const ProcessRun standard = RunProgramProcess(program, model, std::nullopt, epoch);
    const ProcessRun explicitDefault = RunProgramProcess(program, model, std::string("16000"), epoch);
    const std::string name = path.filename().string();
    EXPECT_TRUE(standard.wroteListing()) << name;
    EXPECT_NE(standard.listing(), "") << name;
    // The status is compared with the standard run and not with 0, so an example that is meant to
    // stop with an error can take part.
    EXPECT_EQ(explicitDefault.status, standard.status) << name;
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both listings.
    EXPECT_TRUE(explicitDefault.listing() == standard.listing()) << name << ": the listings differ";
    EXPECT_TRUE(explicitDefault.files == standard.files) << name << ": the files written differ";
    EXPECT_TRUE(explicitDefault.out == standard.out) << name << ": the screens differ";
    EXPECT_EQ(explicitDefault.err, standard.err) << name;

    // A larger area changes the banner and the storage lines of the screen,
    // never the listing of a model that fits the default.
    if (standard.listing().find("INSUFFICIENT MEMORY") == std::string::npos) {
      const ProcessRun larger = RunProgramProcess(program, model, std::string("1000000"), epoch);
      EXPECT_EQ(larger.status, standard.status) << name;
      EXPECT_TRUE(larger.files == standard.files) << name << ": a larger area changed the files written";
    }
  }
}

}  // namespace
}  // namespace fea::test
