// End-to-end: the similarity mode as an unattended list search meets it, chosen by the stored settings
// Phonetik 4 and Aehnlichkeitsschwelle. The listed "Viktor Dragunov" is found in other spellings at the
// stored threshold, the details export carries each entry's score, and the report names the mode with
// the threshold it was run at.
#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

using SimilaritySetting = InstalledProgramTest;

TEST_F(SimilaritySetting, ImportBatchScoresTheCustomersAtTheStoredThreshold) {
  SetSetting("CSV Export", "1");
  SetSetting("PdfAnzeige", "0");  // no viewer started by a test
  SetSetting("Phonetik", "4");
  const fs::path customers = program_ / "kunden.csv";
  const std::string exact =
      "K2;Dragunov Viktor;;Hafenstrasse 5;;EU;;Viktor Dragunov;Name: dragunov = dragunov, viktor = viktor, "
      "Adresse: hafenstrasse = hafenstrasse, 5 = 5;offen;;100";
  struct Case {
    const char* threshold;
    std::vector<std::string> all;
    std::vector<std::string> details;  // "<score>" stands for a score below 100 and at least the threshold
  };
  const Case cases[] = {
      {"100",
       {"Wiktor Dragunow;;;;0;0;0;0", "Dragunov Viktor;;Hafenstrasse 5;;1;0;0;0", "Hans Meier;;;;0;0;0;0"},
       {exact}},
      {"80",
       {"Wiktor Dragunow;;;;1;0;0;0", "Dragunov Viktor;;Hafenstrasse 5;;1;0;0;0", "Hans Meier;;;;0;0;0;0"},
       {"K1;Wiktor Dragunow;;;;EU;;Viktor Dragunov;Name: wiktor ~ viktor, dragunow ~ dragunov;offen;;<score>",
        exact}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("threshold ") + c.threshold);
    SetSetting("Aehnlichkeitsschwelle", c.threshold);
    WriteFile(customers,
              "K1;Wiktor Dragunow;;;\r\nK2;Dragunov Viktor;;Hafenstrasse 5;\r\nK3;Hans Meier;;;\r\n");
    Veldmark({"/e", customers.string()});

    const auto all = FilesStartingWith(SaveFolder(), "VMK_LS_All_");
    const auto details = FilesStartingWith(SaveFolder(), "VMK_LS_Details_");
    const auto reports = FilesStartingWith(SaveFolder(), "KESTO_LS_");
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(details.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Lines(ReadFile(all[0])), c.all);
    std::vector<std::string> lines = Lines(ReadFile(details[0]));
    for (std::string& line : lines) {
      const std::size_t at = line.rfind(';') + 1;
      const int score = std::stoi("0" + line.substr(at));
      if (score >= std::stoi(c.threshold) && score < 100) line.replace(at, std::string::npos, "<score>");
    }
    EXPECT_EQ(lines, c.details);
    std::string report;
    for (const char ch : PdfText(reports[0]))
      if (ch != ' ' || report.empty() || report.back() != ' ') report += ch;
    EXPECT_NE(report.find("Phonetik: Ähnlichkeit (Schwelle " + std::string(c.threshold) + " %)"),
              std::string::npos)
        << report;
    for (const fs::path& file : {all[0], details[0], reports[0]}) fs::remove(file);
    for (const fs::path& file : FilesStartingWith(SaveFolder(), "VMK_LS_Hits_")) fs::remove(file);
  }
}

}  // namespace
}  // namespace vmk::e2e
