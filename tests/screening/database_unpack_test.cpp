/*
 * Tests EnsureDatabaseUnpacked, which unpacks the database entry of KE2DB.pak in a folder into a
 * WorkingCopy of its own, writes each step to a run log and shows a "Fehler" box when unpacking
 * fails. The fixture gives every test an empty folder for the pack and a separate one for the log.
 * Each test writes a pack and unpacks it, then checks the outcome by opening the copy, reading the
 * folder's listing, the recorded dialogs and the log text. Log() has to be called last, because it
 * closes the log.
 */
#include "screening/database_unpack.h"

#include <gtest/gtest.h>

#include "publish/pack_writer.h"
#include "screening/pack_reader.h"
#include "screening/sanctions_db.h"
#include "support/pack_fixture.h"
#include "support/test_support.h"

namespace vmk::screening {
namespace {

using testing::Entry;
using testing::FakeClock;
using testing::ReadFile;
using testing::RecordingDialogs;
using testing::TempDir;
using testing::WriteFile;

// Sorted, so that comparisons do not depend on the order in which the directory is iterated.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class UnpackTest : public ::testing::Test {
 protected:
  // The log lives in its own folder so that it never shows up in FilesIn(dir_), whose results the
  // tests compare exactly.
  void SetUp() override { ASSERT_TRUE(runLog_.Open(logDir_ / "RunLog.txt")); }

  bool Unpack(WorkingCopy& copy) { return EnsureDatabaseUnpacked(dir_.path(), copy, runLog_, dialogs_); }
  bool Unpack() {
    WorkingCopy copy;
    return Unpack(copy);
  }
  // Closes the log first, so every line written is in the file when it is read back.
  std::string Log() {
    runLog_.Close();
    return ReadFile(logDir_ / "RunLog.txt");
  }

  TempDir dir_, logDir_;
  FakeClock clock_;
  // Declared after clock_ because it is built from it, and members are initialised in declaration
  // order; every logged time is the FakeClock's.
  log::RunLog runLog_{clock_};
  RecordingDialogs dialogs_;
};

TEST_F(UnpackTest, BothSignaturesStoredOrCompressedGiveAWorkingDatabase) {
  publish::SanctionsData data;
  data.entries = {Entry(ListId::US, {{"Name", "ACME EXPORT"}})};
  data.dates = {"01.01.2026", "02.01.2026", "03.01.2026", "04.01.2026"};
  // Two signatures times stored or compressed gives four rounds, each writing a fresh pack over
  // the same file name.
  for (auto signature : {publish::PackSignature::V1, publish::PackSignature::V2}) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(signature)) + (compress ? " compressed" : " stored"));
      testing::WriteDatabasePack(dir_.path(), data, signature, compress);
      WorkingCopy copy;
      ASSERT_TRUE(Unpack(copy));
      {
        // Scoped so the database is closed before copy.Delete() removes its file.
        SanctionsDatabase database(copy.Path());
        ASSERT_TRUE(database.IsOpen());
        EXPECT_EQ(ReadListDates(database)[3], "04.01.2026");
      }
      copy.Delete();
      // After each round only the pack is left, so no copy or stray file builds up across the four
      // rounds.
      EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"KE2DB.pak"});
    }
  }
  EXPECT_TRUE(dialogs_.boxes.empty());
}

std::string DateOfEU(const WorkingCopy& copy) {
  SanctionsDatabase database(copy.Path());
  return ReadListDates(database)[0];
}

// A use keeps its own copy: a second use unpacks its own, so the first can delete its copy, or the
// pack be replaced, without the other noticing. A copy a use already holds is taken again as it is.
TEST_F(UnpackTest, EveryUseHasACopyOfItsOwn) {
  publish::SanctionsData data;
  data.dates = {"01.01.2026", "", "", ""};
  testing::WriteDatabasePack(dir_.path(), data);
  // A file of this name must be left alone: it is counted among the three files below.
  WriteFile(dir_ / "KESTO.adb", "the copy of an earlier version, never read");
  WorkingCopy first, second;
  ASSERT_TRUE(Unpack(first));
  // Unpacking into a copy it already holds logs "Entpacke" and then "bereits entpackt" without
  // making a new copy, as the second pair of log lines shows.
  ASSERT_TRUE(Unpack(first));
  ASSERT_TRUE(Unpack(second));
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_EQ(first.Path().parent_path(), dir_.path());

  data.dates[0] = "02.02.2026";
  testing::WriteDatabasePack(dir_.path(), data);
  first.Delete();
  EXPECT_EQ(DateOfEU(second), "01.01.2026");
  WorkingCopy third;
  ASSERT_TRUE(Unpack(third));
  EXPECT_EQ(DateOfEU(third), "02.02.2026");
  // Move-assigning drops the copy second held. The count below proves it: first was deleted and
  // second's old copy is gone, leaving the pack, KESTO.adb and third's copy.
  second = std::move(third);
  EXPECT_EQ(DateOfEU(second), "02.02.2026");
  EXPECT_EQ(FilesIn(dir_.path()).size(), 3u) << "the pack, KESTO.adb and one copy";

  EXPECT_EQ(Log(),
            "09:05:07  Uhr / Entpacke KE2DB.pak\r\n"
            "09:05:07  Uhr / Entpacke KE2DB.pak\r\n09:05:07  Uhr / KE2DB bereits entpackt\r\n"
            "09:05:07  Uhr / Entpacke KE2DB.pak\r\n09:05:07  Uhr / Entpacke KE2DB.pak\r\n");
}

// Whatever a use left beside its copy (the database's journal) goes with it.
TEST_F(UnpackTest, DeletingACopyLeavesNothingOfIt) {
  testing::WriteDatabasePack(dir_.path(), publish::SanctionsData{});
  {
    WorkingCopy copy;
    ASSERT_TRUE(Unpack(copy));
    // The journal sits beside the copy under the copy's name with "-journal"; when the copy leaves
    // scope, both files must go.
    WriteFile(copy.Path().string() + "-journal", "journal");
  }
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"KE2DB.pak"});
}

TEST_F(UnpackTest, DamagedPacksEndInEntpackFehlerAndNoWorkingCopy) {
  // The valid pack is built and read back, then removed, so each case starts from a folder holding
  // nothing but the KE2DB.pak the case writes.
  const std::string valid = [&] {
    publish::WritePack(dir_ / "valid.pak", publish::PackSignature::V2,
                       {{"Kesto.pak", std::string(5000, 'x'), true}});
    return ReadFile(dir_ / "valid.pak");
  }();
  std::filesystem::remove(dir_ / "valid.pak");
  struct Case {
    const char* name;
    std::optional<std::string> pack;
  };
  // "missing pack" must come first. Every later case leaves a KE2DB.pak behind, and that file
  // would then already be present.
  const Case cases[] = {
      {"missing pack", std::nullopt},
      {"empty pack", ""},
      {"wrong signature", "3zlp" + valid.substr(4)},
      {"truncated entry", valid.substr(0, valid.size() - 3)},
      {"truncated header", valid.substr(0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the size check counts only this case's box.
    dialogs_.boxes.clear();
    if (c.pack) WriteFile(dir_ / "KE2DB.pak", *c.pack);
    EXPECT_FALSE(Unpack());
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "Fehler");
    EXPECT_EQ(dialogs_.boxes[0].text, "Entpack Fehler");
    EXPECT_EQ(FilesIn(dir_.path()),
              c.pack ? std::vector<std::string>{"KE2DB.pak"} : std::vector<std::string>{});
  }
}

// Some hundred bytes that would unpack to over 1 GiB: refused before a byte is written, and the run log
// says why.
TEST_F(UnpackTest, APackUnpackingToTooMuchIsEntpackFehlerWithItsReasonLogged) {
  // The second argument, std::uint64_t{256} << 20, is 268,435,456.
  WriteFile(dir_ / "KE2DB.pak", testing::RunLengthPack(kMaxUnpackedSize + 4096, std::uint64_t{256} << 20));
  EXPECT_FALSE(Unpack());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "Entpack Fehler");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"KE2DB.pak"});
  // The logged reason is the reader's own PackErrorText, so a change to that text changes the log
  // line without breaking this test.
  EXPECT_EQ(Log(), "09:05:07  Uhr / Entpacke KE2DB.pak\r\n09:05:07  Uhr / Entpack Fehler: " +
                       std::string(PackErrorText(PackError::TooLarge)) + "\r\n");
}

TEST_F(UnpackTest, PackWithoutTheDatabaseEntryFails) {
  // The only entry is named "kesto.pak" in lower case, where the valid pack above uses
  // "Kesto.pak". Failing here shows the entry is looked up by its exact name.
  publish::WritePack(dir_ / "KE2DB.pak", publish::PackSignature::V1, {{"kesto.pak", "data", false}});
  EXPECT_FALSE(Unpack());
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"KE2DB.pak"});
}

}  // namespace
}  // namespace vmk::screening
