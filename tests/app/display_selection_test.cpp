/*
 * Tests the per-list display selection panels. Each panel's checklist is loaded from the stored
 * selection strings. A click writes the changed string back, and rebuilds the hit reports only
 * after a search has run. Toggling a panel opens it with a working copy of the database and closes
 * it again, deleting that copy. Before each test the fixture points VELDMARK_ROOT at a temporary
 * folder, starts the settings, writes a two-entry EU/US database pack, and loads and fills the
 * selection lists, so every test begins from the default selections.
 */
#include "app/display_selection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/single_search_run.h"
#include "platform/folders.h"
#include "support/test_support.h"

namespace vmk::app {
namespace {

using screening::ListId;
using testing::Entry;

class DisplaySelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is set before Startup and removed in TearDown, so each test's settings live under
    // its own temporary folder.
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    ASSERT_EQ(settings_.Startup(), 0);
    publish::SanctionsData data;
    data.entries = {Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Tehran"}}),
                    Entry(ListId::US, {{"Name", "BANK MELLI"}, {"City", "Tehran"}})};
    // Only an EU and a US entry exist, both with Tehran, so a search for "Bank" gives one hit in
    // each of those two lists.
    testing::WriteDatabasePack(dir_.path(), data);
    model_.SetSavePath(dir_.path().string() + "/");
    LoadDisplaySelection(context_);
    FillSelectionLists(context_);
  }
  void TearDown() override { unsetenv("VELDMARK_ROOT"); }

  // Panels are indexed by the integer value of ListId, so the model's panel order must follow the
  // enum.
  SelectionPanel Panel(ListId list) const { return model_.SelectionPanels()[static_cast<std::size_t>(list)]; }
  // A working copy of the database exists while selectionCopy reports it is there; opening a panel
  // creates it and closing one removes it.
  bool WorkingCopy() const { return context_.selectionCopy.IsThere(); }

  testing::TempDir root_, dir_;
  testing::FakeClock clock_;
  MainWindowModel model_;
  screening::SearchState search_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_,    search_, runLog_,     dialogs_,   desktop_,
                      settings_, clock_,  dir_.path(), dir_.path()};
};

TEST_F(DisplaySelectionTest, ChecklistsFollowTheStoredSelectionsAndStartClosed) {
  const SelectionPanel us = Panel(ListId::US);
  ASSERT_EQ(us.labels.size(), 31u);  // the 33-character default ticks all 31 fields
  EXPECT_EQ(std::count(us.ticked.begin(), us.ticked.end(), true), 31);
  EXPECT_EQ(us.labels[13], "Expire");
  // UN starts with its own field set of 19 labels, the first being "Data ID".
  EXPECT_EQ(Panel(ListId::UN).labels.size(), 19u);
  EXPECT_EQ(Panel(ListId::UN).labels[0], "Data ID");
  EXPECT_FALSE(us.open);
  EXPECT_EQ(us.height, 0);
  EXPECT_EQ(us.buttonText, "Anzeigeauswahl einblenden");
}

TEST_F(DisplaySelectionTest, AClickWithoutSearchSavesTheChoiceButSearchesNothing) {
  ClickSelectionEntry(context_, ListId::US, 30);
  // Only the US string changes to show entry 30 unticked; the click also writes the UN selection
  // back as it stood.
  EXPECT_EQ(settings_.ReadSelectedUSDisplayItems(), std::string(30, '1') + "00");
  EXPECT_EQ(settings_.ReadSelectedUNDisplayItems(), std::string(20, '1'));  // written unchanged
  ClickSelectionEntry(context_, ListId::UN, 0);
  // Unticking UN entry 0 turns the first character to '0' and leaves the 18 entries after it
  // ticked.
  EXPECT_EQ(settings_.ReadSelectedUNDisplayItems(), "0" + std::string(18, '1') + "0");
  // No search has run, so report 3 stays without rows; the click only pauses 200 ms on the fake
  // clock.
  EXPECT_TRUE(model_.HitReports()[3].rows.empty());
  EXPECT_EQ(clock_.pausedMilliseconds, 200);
}

TEST_F(DisplaySelectionTest, AClickAfterASearchRefreshesTheReportsEvenWithoutWorkingCopy) {
  model_.SetSearchFields({"Bank", "", "", ""});
  RunSingleSearch(context_);
  ASSERT_FALSE(WorkingCopy());
  EXPECT_EQ(model_.HitReports()[0].rows[1].label, "Entity");

  // Opening EU and then opening and closing US shows that any panel's close deletes the shared
  // working copy while another panel is still open.
  ToggleSelectionPanel(context_, ListId::EU);
  ToggleSelectionPanel(context_, ListId::US);
  ToggleSelectionPanel(context_, ListId::US);  // closing the US panel deletes the working copy
  ASSERT_FALSE(WorkingCopy());
  // The report must be rebuilt without a working copy, so the click cannot depend on the panel
  // having unpacked one.
  ClickSelectionEntry(context_, ListId::EU, 0);  // untick "Entity"

  EXPECT_EQ(settings_.ReadSelectedEUDisplayItems(), "0" + std::string(28, '1'));
  const auto reports = model_.HitReports();
  EXPECT_EQ(search_.hitCounts[0], 1);
  // With "Entity" gone, the next selected field moves up to row 1.
  EXPECT_EQ(reports[0].rows[1].label, "Entity Typ");
  // One row before the fields, the 28 still ticked EU fields, and one row after them.
  EXPECT_EQ(reports[0].rows.size(), 1u + 28 + 1);
  EXPECT_EQ(search_.hitCounts[3], 1);
}

TEST_F(DisplaySelectionTest, TogglingUnpacksAndDeletesTheWorkingCopy) {
  ToggleSelectionPanel(context_, ListId::UK);
  SelectionPanel uk = Panel(ListId::UK);
  EXPECT_TRUE(uk.open);
  // An open panel is 350 high and hides the hit count; closing restores height 0 and the count.
  EXPECT_EQ(uk.height, 350);
  EXPECT_FALSE(uk.countVisible);
  EXPECT_EQ(uk.buttonText, "Anzeigeauswahl ausblenden");
  EXPECT_TRUE(WorkingCopy());
  ToggleSelectionPanel(context_, ListId::UK);
  uk = Panel(ListId::UK);
  EXPECT_FALSE(uk.open);
  EXPECT_EQ(uk.height, 0);
  EXPECT_TRUE(uk.countVisible);
  EXPECT_EQ(uk.buttonText, "Anzeigeauswahl einblenden");
  EXPECT_FALSE(WorkingCopy());
}

}  // namespace
}  // namespace vmk::app
