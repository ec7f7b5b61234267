// Values of several lines in the window's hit reports and in the report of the same search: a search from
// the start button over entries whose fields hold line feeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/display_selection.h"
#include "gui/main_window.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "window_watch.h"

namespace vmk::gui {
namespace {

namespace fs = std::filesystem;
using screening::ListId;

// Converts the report with pdftotext, keeping the layout, and returns its UTF-8 text. If the pipe
// cannot be opened the text is empty, and every find check that follows fails, listing the text it
// searched.
std::string PdfText(const fs::path& pdf) {
  std::string out;
  if (std::FILE* pipe = popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0, which happens at end of output or on a read
    // error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Builds the real main window over a data pack whose address fields span several lines. The EU
// address mixes LF and CR LF, and the UN and UK addresses use LF only.
class HitReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set first, so that the settings startup and the folder calls below run with the temporary
    // root. TearDown removes it again after the window is gone.
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    {
      // Startup runs while the Group object lives. The braces end that object before the data
      // folder and window are set up.
      app::SettingsBinding::Group group(settings_);
      settings_.Startup();
    }
    fs::create_directories(platform::DataDirectory());
    context_.dataDirectory = platform::DataDirectory();
    context_.programDirectory = program_.path();
    publish::SanctionsData data;
    // One date per list, in table order; the main window tests read the first of them as the EU
    // list's date.
    data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
    data.entries = {
        testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"},
                                    {"Address", "Hafenstrasse 5\n20457 Hamburg\r\nDeutschland"}}),
        testing::Entry(ListId::UN,
                       {{"FirstName", "VIKTOR"}, {"SecondName", "DRAGUNOV"}, {"Address", "Quai 1\nGenf"}}),
        testing::Entry(ListId::UK, {{"Name6", "Viktor Dragunov"}, {"Address1", "Flat 2\nLondon"}}),
    };
    // The pack and the history database must exist before the display selection is loaded and the
    // window is built, so the first search reads these entries.
    testing::WriteDatabasePack(context_.dataDirectory, data);
    lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
    model_.SetSavePath(save_.path().string() + "/");
    model_.SetListDates(data.dates);
    app::LoadDisplaySelection(context_);
    app::FillSelectionLists(context_);
    // The default setup is used here, since this test needs none of the setup callbacks.
    window_ = std::make_unique<MainWindow>(context_, MainWindowSetup{});
    window_->show();
    ASSERT_TRUE(test::ServeEventsUntil([&] { return window_->isVisible(); }));
  }
  void TearDown() override {
    window_.reset();
    unsetenv("VELDMARK_ROOT");
  }

  // The cells of the table row whose first column reads `label`.
  std::vector<std::string> RowOf(std::size_t list, const QString& label) const {
    const QAbstractItemModel* table = window_->SingleSearch()->Table(list)->model();
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->index(row, 0).data().toString() != label) continue;
      std::vector<std::string> cells;
      for (int column = 1; column < table->columnCount(); ++column) {
        const std::string cell = table->index(row, column).data().toString().toStdString();
        if (!cell.empty() || column < 4) cells.push_back(cell);
      }
      return cells;
    }
    return {"<no row " + label.toStdString() + ">"};
  }

  testing::TempDir root_, program_, save_, work_;
  testing::FakeClock clock_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  app::MainWindowModel model_;
  screening::SearchState search_;
  app::SettingsBinding settings_{platform::ProgramDirectory()};
  app::AppContext context_{model_, search_, runLog_, dialogs_, desktop_, settings_, clock_, "", work_.path()};
  std::unique_ptr<MainWindow> window_;
};

TEST_F(HitReportWindowTest, LinesOfAValueFillTheExtendedColumnsAndTheReportJoinsThem) {
  QTest::keyClicks(window_->SingleSearch()->Field(0), "Viktor Dragunov");
  QTest::mouseClick(window_->SingleSearch()->StartButton(), Qt::LeftButton);
  // Waits until the start button is enabled again and then until the UK table has rows, before the
  // tables are read.
  ASSERT_TRUE(test::ServeEventsUntil([&] { return window_->SingleSearch()->StartButton()->isEnabled(); }));
  ASSERT_TRUE(
      test::ServeEventsUntil([&] { return window_->SingleSearch()->Table(2)->model()->rowCount() > 0; }));

  // One line per column: "Inhalt", then the "Erweiterter Inhalt" columns; nothing further.
  EXPECT_EQ(RowOf(0, "Adresse"),
            (std::vector<std::string>{"Hafenstrasse 5", "20457 Hamburg", "Deutschland"}));
  EXPECT_EQ(RowOf(1, "Adressen"), (std::vector<std::string>{"Quai 1", "Genf", ""}));
  // The UK table has no extended columns: its one value column shows every line.
  EXPECT_EQ(RowOf(2, "Adresse 1"), (std::vector<std::string>{"Flat 2, London"}));

  fs::path pdf;
  // Takes the last .pdf the directory listing yields; the save folder of this fixture starts
  // empty, so the search's report is the one found.
  for (const auto& entry : fs::directory_iterator(save_.path())) {
    if (entry.path().extension() == ".pdf") pdf = entry.path();
  }
  ASSERT_FALSE(pdf.empty());
  const std::string text = PdfText(pdf);
  // In the report each line of a value is followed by a comma. For example, "Quai 1\nGenf" appears
  // as "Quai 1,Genf,", and the CR LF in the EU address leaves no CR behind.
  for (const char* joined : {"Hafenstrasse 5,20457 Hamburg,Deutschland,", "Quai 1,Genf,", "Flat 2,London,"})
    EXPECT_NE(text.find(joined), std::string::npos) << joined << "\n" << text;
}

}  // namespace
}  // namespace vmk::gui
