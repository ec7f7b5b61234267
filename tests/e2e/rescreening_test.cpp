// Kept customers screened again after a list update over HTTP: the change report names the new open
// hits, the cleared hits re-opened because their listed entry changed, and the hits that are gone; an
// update that changes nothing for them says so in one line.
#include "e2e/installation_fixture.h"
#include "lists/master_store.h"
#include "lists/review_store.h"
#include "publish/sanctions_db_writer.h"

namespace vmk::e2e {
namespace {

const char* const kCustomers =
    "K1;Viktor Dragunov;;;\r\nK2;Bank Melli;;;\r\nK3;Muster Handel GmbH;;;\r\nK4;Niemand Unbekannt;;;\r\n";
const std::array<std::string, 4> kNewDates = {"11.12.2026", "10.12.2026", "09.12.2026", "08.12.2026"};

publish::SanctionsData FirstLists() {
  publish::SanctionsData data;
  data.dates = kListDates;
  data.entries = {
      testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"}, {"OfficialDocument", "EU.27.28"}}),
      testing::Entry(ListId::UN, {{"FirstName", "BANK MELLI IRAN"}, {"DataId", "6908002"}}),
  };
  return data;
}

// The EU entry gains an alias, the UN entry is delisted, a US entry is added.
publish::SanctionsData SecondLists() {
  publish::SanctionsData data = FirstLists();
  data.dates = kNewDates;
  data.entries.pop_back();
  data.entries.push_back(
      testing::Entry(ListId::EU, {{"Name", "Wiktor Dragunow"}, {"OfficialDocument", "EU.27.28"}}));
  data.entries.push_back(
      testing::Entry(ListId::US, {{"Name", "MUSTER HANDEL GMBH"}, {"EntityNumber", "36001"}}));
  return data;
}

class Rescreening : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    testing::WriteDatabasePack(DataDirectory(), FirstLists());
    PresetBatch("0");
    SetSetting("PdfAnzeige", "0");
    SetSetting("Stammdaten behalten", "1");
    WriteFile(customers_ / "kunden.csv", kCustomers);
  }

  // The release the update server offers from now on, and a last check long enough ago.
  void Publish(const publish::SanctionsData& data) {
    TempDir release;
    testing::WriteDatabasePack(release.path(), data);
    server_.Serve("/kepdata/download.me", {.body = DescriptionOf(data.dates)});
    server_.Serve("/kepdata/KE2DBpak.bin", {.body = ReadFile(release / "KE2DB.pak")});
    SetSetting("TagesUpdate", std::to_string(NowWallSeconds() - kEightHours - 60));
  }

  std::string Fingerprint(const publish::SanctionsData& data, ListId list, const std::string& number) {
    TempDir dir;
    EXPECT_EQ(publish::WriteSanctionsDatabase(dir / "lists.adb", data), "");
    screening::SanctionsDatabase database(dir / "lists.adb");
    return lists::EntryFingerprint(database, list, number);
  }

  std::vector<std::string> NewestChangeLines() {
    const std::vector<fs::path> files = FilesStartingWith(SaveFolder(), "VMK_LS_Aenderungen_");
    std::vector<fs::path> csv;
    for (const fs::path& file : files)
      if (file.extension() == ".csv") csv.push_back(file);
    if (csv.empty()) return {};
    std::sort(csv.begin(), csv.end(), [](const fs::path& a, const fs::path& b) {
      return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return Lines(ReadFile(csv.back()));
  }

  TempDir customers_;
};

TEST_F(Rescreening, AListUpdateScreensTheKeptCustomersAgainAndReportsWhatChanged) {
  Veldmark({"/e", (customers_ / "kunden.csv").string()});
  EXPECT_EQ(lists::CountMasterRecords(program_.path()).count, 4) << "the customers are kept";
  EXPECT_TRUE(NewestChangeLines().empty()) << "a plain list search writes no change report";

  // The officer clears K1's hit on the entry as it is listed now.
  const lists::ReviewStore store(WorkFile(lists::kReviewFile));
  lists::Decision cleared;
  cleared.customer = {"K1", {"Viktor Dragunov", "", "", ""}};
  cleared.list = ListId::EU;
  cleared.number = "EU.27.28";
  cleared.name = "Viktor Dragunov";
  cleared.fingerprint = Fingerprint(FirstLists(), ListId::EU, "EU.27.28");
  cleared.reason = "Geburtsdatum weicht ab";
  cleared.reviewer = {"Muster Handels GmbH", "pruefer"};
  cleared.time = NowWallSeconds();
  ASSERT_TRUE(store.Decide(cleared));

  Publish(SecondLists());
  const RunResult run = Veldmark({"/TIME"});
  EXPECT_NE(
      run.err.find("Änderungen nach dem Listen-Update: 1 neue offene, 1 wiedereröffnete, 1 weggefallene "
                   "Treffer"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(
      NewestChangeLines(),
      (std::vector<std::string>{
          "Art;ID;Name1;Name2;Adresse1;Adresse2;list;number;name;status",
          "neu;K3;Muster Handel GmbH;;;;US;36001;MUSTER HANDEL GMBH;offen",
          Win1252("wiedereröffnet;K1;Viktor Dragunov;;;;EU;EU.27.28;Viktor Dragunov;geändert (kein Treffer)"),
          "weggefallen;K2;Bank Melli;;;;UN;6908002;BANK MELLI IRAN;",
      }));
  const std::vector<fs::path> pdf = FilesStartingWith(SaveFolder(), "VMK_LS_Aenderungen_");
  ASSERT_EQ(pdf.size(), 2u);
  EXPECT_NE(PdfText(pdf[0].extension() == ".pdf" ? pdf[0] : pdf[1]).find("Änderungen nach dem Listen-Update"),
            std::string::npos);

  // Newer lists with the same entries: one line says nothing changed for the kept customers.
  publish::SanctionsData third = SecondLists();
  third.dates[0] = "12.12.2026";
  Publish(third);
  const RunResult again = Veldmark({"/TIME"});
  EXPECT_NE(again.err.find("Keine Änderungen: 4 Kunden"), std::string::npos) << again.err;
  const std::vector<std::string> nothing = NewestChangeLines();
  ASSERT_EQ(nothing.size(), 2u);
  EXPECT_TRUE(nothing[1].starts_with(Win1252("Keine Änderungen: 4 Kunden"))) << nothing[1];
}

}  // namespace
}  // namespace vmk::e2e
