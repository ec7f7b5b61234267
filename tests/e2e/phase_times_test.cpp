// End-to-end: VELDMARK_PHASE_TIMES, the measuring aid of the whole-run benchmark. An "/e" run appends one
// line per phase with the records it went through to the file named; a file it cannot write is said once
// on stderr and changes nothing else of the run.
#include <regex>
#include <sstream>

#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

class PhaseTimes : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    SetSetting("CSV Export", "1");
    SetSetting("PdfAnzeige", "0");  // no viewer started by a test
    WriteFile(customers_,
              "K1;Dragunov;Viktor;Hafenstrasse 5;\r\nK2;Meier;Hans;;\r\nK3;Muster GmbH;;Ring 1;Bonn\r\n");
  }

  RunResult ImportBatch(const fs::path& times) {
    return Veldmark({"/e", customers_.string()}, kExitDone, {"VELDMARK_PHASE_TIMES=" + times.string()});
  }

  fs::path customers_ = program_ / "kunden.csv";
};

TEST_F(PhaseTimes, EachImportBatchAppendsItsFourPhasesWithTheRecordCount) {
  const fs::path times = rootParent_ / "phasen.txt";
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(ImportBatch(times).err.find("VELDMARK_PHASE_TIMES"), std::string::npos);

  std::istringstream written(ReadFile(times));
  std::vector<std::string> phases;
  const std::regex line("phase=([a-z]+) records=3 seconds=[0-9]+\\.[0-9]{3}");
  for (std::string text; std::getline(written, text);) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(text, match, line)) << text;
    phases.push_back(match[1]);
  }
  const std::vector<std::string> expected = {"import", "count", "export", "report"};
  ASSERT_EQ(phases.size(), 2 * expected.size());
  EXPECT_EQ(std::vector<std::string>(phases.begin(), phases.begin() + 4), expected);
  EXPECT_EQ(std::vector<std::string>(phases.begin() + 4, phases.end()), expected);
}

TEST_F(PhaseTimes, FileThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
  const RunResult run = ImportBatch(rootParent_ / "fehlt" / "phasen.txt");
  const std::string said = "VELDMARK_PHASE_TIMES: " + (rootParent_ / "fehlt" / "phasen.txt").string();
  const std::size_t first = run.err.find(said);
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << run.err;
  EXPECT_EQ(FilesStartingWith(SaveFolder(), "KESTO_LS_").size(), 1u);
  EXPECT_EQ(FilesStartingWith(SaveFolder(), "VMK_LS_All_").size(), 1u);
  EXPECT_EQ(History().size(), 1u);
}

}  // namespace
}  // namespace vmk::e2e
