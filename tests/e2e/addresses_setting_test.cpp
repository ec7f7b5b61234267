// End-to-end: the stored setting "Adressen nicht abgleichen" as an unattended list search reads it at its
// start. A customer whose name is listed at another address is missed while the addresses are compared,
// found when they are not, and the exports and the report keep the address and name the setting; the
// details export names the entry found with the customer number.
#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

using AddressesSetting = InstalledProgramTest;

TEST_F(AddressesSetting, ImportBatchComparesAddressesUnlessTheStoredSettingSaysNot) {
  SetSetting("CSV Export", "1");
  SetSetting("PdfAnzeige", "0");  // no viewer started by a test
  // The listed entry is "Viktor Dragunov" at "Hafenstrasse 5".
  const fs::path customers = program_ / "kunden.csv";
  struct Case {
    const char* stored;  // nullptr: the value is absent, as after the preparation
    const char* line;
    std::size_t hitLines;
    const char* reportLine;
  };
  const Case cases[] = {
      {nullptr, "Viktor Dragunov;;Neue Strasse 9;Koeln;0;0;0;0", 0,
       "Adressen: abgeglichen (Namen und Adressen geprüft)"},
      {"0", "Viktor Dragunov;;Neue Strasse 9;Koeln;0;0;0;0", 0,
       "Adressen: abgeglichen (Namen und Adressen geprüft)"},
      {"1", "Viktor Dragunov;;Neue Strasse 9;Koeln;1;0;0;0", 1,
       "Adressen: nicht abgeglichen (nur Name 1 und Name 2 geprüft)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    if (c.stored) SetSetting("Adressen nicht abgleichen", c.stored);
    WriteFile(customers, "K1;Viktor Dragunov;;Neue Strasse 9;Koeln\r\n");
    Veldmark({"/e", customers.string()});

    const auto all = FilesStartingWith(SaveFolder(), "VMK_LS_All_");
    const auto hits = FilesStartingWith(SaveFolder(), "VMK_LS_Hits_");
    const auto reports = FilesStartingWith(SaveFolder(), "KESTO_LS_");
    const auto details = FilesStartingWith(SaveFolder(), "VMK_LS_Details_");
    ASSERT_EQ(details.size(), 1u);
    // The entry found, with the customer number the import read.
    EXPECT_EQ(Lines(ReadFile(details[0])),
              c.hitLines == 0
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"K1;Viktor Dragunov;;Neue Strasse 9;Koeln;EU;;Viktor "
                                             "Dragunov;Name: 1;offen;;"});
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Lines(ReadFile(all[0])), std::vector<std::string>{c.line});
    EXPECT_EQ(Lines(ReadFile(hits[0])).size(), c.hitLines);
    std::string report;
    for (const char ch : PdfText(reports[0]))
      if (ch != ' ' || report.empty() || report.back() != ' ') report += ch;
    EXPECT_NE(report.find(c.reportLine), std::string::npos) << report;
    for (const fs::path& file : {all[0], hits[0], reports[0], details[0]}) fs::remove(file);
  }
}

}  // namespace
}  // namespace vmk::e2e
