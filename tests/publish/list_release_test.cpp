// The release folder: built whole from small list files, read back by the program's own pack and
// update-description readers, and left as it was when a list file is bad.
#include "publish/list_release.h"

#include <gtest/gtest.h>

#include "screening/pack_reader.h"
#include "support/official_list_files.h"
#include "support/test_support.h"
#include "update/update_description.h"

namespace vmk::publish {
namespace {

namespace fs = std::filesystem;

// Only the UK source is set, using the retired OFSI sample, so the other three lists are built as
// absent with 0 rows and '-' dates.
TEST(ListRelease, IsReadBackByTheProgramsPackAndUpdateReaders) {
  testing::TempDir dir;
  testing::WriteFile(dir / "uk.csv", testing::kRetiredOfsiList);
  ListSources sources;
  sources.uk = dir / "uk.csv";
  ReleaseSummary summary;
  ASSERT_EQ(BuildListRelease(sources, dir / "release", summary), "");
  EXPECT_EQ(summary.rows, (std::array<std::size_t, 4>{0, 0, 1, 0}));
  EXPECT_EQ(summary.dates, (std::array<std::string, 4>{"-", "-", "20.02.2026", "-"}));

  const fs::path server = dir / "release" / "kepdata";
  EXPECT_EQ(update::AnnouncedListDates(server / "download.me"),
            (std::array<std::string, 4>{"-", "-", "20.02.2026", "-"}));
  EXPECT_EQ(update::ReadDescriptionValue(server / "download.me", "Version", "KESTO2"), "21072");
  // The pack entry in the server folder must unpack to the same bytes as the database written at
  // the release root.
  EXPECT_EQ(screening::ExtractPackEntry(server / "KE2DBpak.bin", "Kesto.pak", dir / "unpacked.adb"),
            screening::PackError::None);
  EXPECT_EQ(testing::ReadFile(dir / "unpacked.adb"), testing::ReadFile(dir / "release" / "KESTO.adb"));
  // The info file in the server folder carries the UK list date.
  EXPECT_NE(testing::ReadFile(server / "vminfo.txt").find("20.02.2026"), std::string::npos);
}

TEST(ListRelease, BadListFileLeavesTheEarlierReleaseAsItWas) {
  testing::TempDir dir;
  testing::WriteFile(dir / "uk.csv", testing::kRetiredOfsiList);
  ListSources sources;
  sources.uk = dir / "uk.csv";
  ReleaseSummary summary;
  ASSERT_EQ(BuildListRelease(sources, dir / "release", summary), "");
  // Kept to prove that the failed build below leaves the first pack unchanged.
  const std::string pack = testing::ReadFile(dir / "release" / "KE2DB.pak");

  // An XML document cut off after its opening tags, which the UN reader cannot finish.
  testing::WriteFile(dir / "un.xml", "<?xml version=\"1.0\"?>\n<CONSOLIDATED_LIST>\n<INDIVIDUALS>\n");
  sources.un = dir / "un.xml";
  const std::string error = BuildListRelease(sources, dir / "release", summary);
  // The error starts with the bad file's path and a colon.
  EXPECT_NE(error.find((dir / "un.xml").string() + ":"), std::string::npos) << error;
  EXPECT_EQ(testing::ReadFile(dir / "release" / "KE2DB.pak"), pack);
  // No build folder may stay behind in the temporary folder.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".building-"), std::string::npos) << entry.path();
  }
}

// The screening list repeats the SDN list; beside the OFAC files its SDN rows would count each hit twice.
TEST(ListRelease, ScreeningListBesideTheOfacFilesKeepsOnlyItsOtherLists) {
  testing::TempDir dir;
  testing::WriteFile(
      dir / "sdn.csv",
      "36,\"AEROCARIBBEAN AIRLINES\",-0- ,\"CUBA\",-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- ,-0- \r\n");
  testing::WriteFile(dir / "alt.csv", "36,12,\"aka\",\"AERO-CARIBBEAN\",-0- \r\n");
  testing::WriteFile(dir / "add.csv", "36,25,-0- ,\"Havana\",\"Cuba\",-0- \r\n");
  const std::string header =
      "source,entity_number,type,programs,name,title,addresses,federal_register_notice,start_date,end_date,"
      "standard_order,license_requirement,license_policy,call_sign,vessel_type,gross_tonnage,"
      "gross_registered_tonnage,vessel_flag,vessel_owner,remarks,source_list_url,alt_names,citizenships,"
      "dates_of_birth,nationalities,places_of_birth,source_information_url\r\n";
  // One row from the SDN source repeating entity 36 of the OFAC files and one row from another
  // source.
  testing::WriteFile(dir / "csl.csv", header + "\"" + std::string(kSdnSourceName) +
                                          "\",36,Entity,CUBA,AEROCARIBBEAN AIRLINES,,,,,,,,,,,,,,,,,,,,,,\r\n"
                                          "Entity List (EL) - Bureau of Industry and Security,,Entity,,"
                                          "NORDSTERN TRADING,,,,,,,,,,,,,,,,,,,,,,\r\n");
  ListSources sources;
  sources.usCsl = dir / "csl.csv";
  ReleaseSummary summary;
  ASSERT_EQ(BuildListRelease(sources, dir / "alone", summary), "");
  EXPECT_EQ(summary.rows[3], 2u) << "alone, the screening list keeps its SDN rows";
  // With the three OFAC files given, the screening list's SDN-sourced row is dropped and the OFAC
  // files supply that entity's name and alias instead.
  sources.ofac = {{dir / "sdn.csv", dir / "alt.csv", dir / "add.csv"}};
  summary = {};
  ASSERT_EQ(BuildListRelease(sources, dir / "both", summary), "");
  EXPECT_EQ(summary.rows[3], 3u) << "the SDN name and its alias from the OFAC files, the EL row";
}

}  // namespace
}  // namespace vmk::publish
