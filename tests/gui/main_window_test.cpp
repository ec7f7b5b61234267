// The real main window on the offscreen platform, driven as a person would: clicks and typing, with the
// settings read back through the settings library and the results read from the widgets.
#include "gui/main_window.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/display_selection.h"
#include "app/window_actions.h"
#include "lists/master_store.h"
#include "lists/review_store.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "text/date_mask.h"

namespace vmk::gui {
namespace {

namespace fs = std::filesystem;
using screening::ListId;

// Serves the window's events until the condition holds or five seconds have passed.
bool WaitUntil(const std::function<bool()>& condition) {
  // The deadline is five seconds. Each pass serves events for up to 20 ms and then waits 5 ms. On
  // timeout it returns false instead of failing, so the caller's ASSERT or EXPECT reports the
  // failure at its own place.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// Runs pdftotext in layout mode and collects its UTF-8 output. If the pipe does not open, the text
// is empty and the later find checks fail.
std::string PdfText(const fs::path& pdf) {
  std::string out;
  if (std::FILE* pipe = popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Converts through toStdString, which gives UTF-8, so expected texts with umlauts can be written
// as plain literals.
std::string Utf8(const QString& text) {
  return text.toStdString();
}

// Shares its setup with the hit report window fixture, but also points the store folder at the
// program folder, where StoreRecords puts its master records. Its closed callback records that the
// window reported closing.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the settings startup and the folder calls, and removed in TearDown only after the
    // window is destroyed.
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    {
      // Startup runs inside the Group object's lifetime, and the braces end that lifetime before
      // the window setup.
      app::SettingsBinding::Group group(settings_);
      settings_.Startup();
    }
    fs::create_directories(platform::DataDirectory());
    context_.dataDirectory = platform::DataDirectory();
    context_.programDirectory = program_.path();
    // The master store is created and counted in the program folder, so its records live beside
    // the program in these tests.
    context_.storeDirectory = program_.path();
    publish::SanctionsData data;
    data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
    data.entries = {
        testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"}, {"Address", "Hafenstrasse 5"}}),
        testing::Entry(ListId::UN, {{"FirstName", "VIKTOR"}, {"SecondName", "DRAGUNOV"}}),
    };
    // The pack and the history database must exist before the display selection and selection
    // lists are filled, or the first search would find no entries.
    testing::WriteDatabasePack(context_.dataDirectory, data);
    lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
    model_.SetSavePath(save_.path().string() + "/");
    model_.SetListDates(data.dates);
    app::LoadDisplaySelection(context_);
    app::FillSelectionLists(context_);
    MainWindowSetup setup;
    // The window calls this on close; the closing test reads closed_ to see it.
    setup.closed = [this] { closed_ = true; };
    window_ = std::make_unique<MainWindow>(context_, std::move(setup));
    window_->show();
    // The window counts as built once it is visible; everything after SetUp relies on that.
    ASSERT_TRUE(WaitUntil([&] { return window_->isVisible(); }));
  }
  void TearDown() override {
    // The window goes first, so it is destroyed while the settings, context and environment it
    // uses still exist.
    window_.reset();
    unsetenv("VELDMARK_ROOT");
  }

  void Serve() {
    // Five rounds of processEvents without waiting, enough for updates that queue further events
    // to arrive before the widgets are read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Key presses with their text, so umlauts arrive as typed.
  void Type(QLineEdit* field, const QString& text) {
    // The field is cleared first. Each character is then sent as its own key event with
    // Key_unknown and the character as text, so the field takes umlauts just as they are typed.
    field->clear();
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  // The cells of the table row whose first column reads `label`.
  std::vector<std::string> RowOf(std::size_t list, const QString& label) const {
    // Columns 1 to 3 are kept even when empty, later ones only when they hold text. If no row
    // carries `label`, the single marker cell names it in the failure output.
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

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    // Dialog texts are recorded in CP1252 and converted here, so they compare with UTF-8 literals.
    for (const auto& box : dialogs_.boxes) texts.push_back(text::Cp1252ToUtf8(box.text));
    return texts;
  }
  void StoreRecords(const std::vector<std::string>& names) {
    // Creates the master store in the program folder, then inserts one row per name into
    // Stammdaten, with the name in the second column and 0 in the last.
    lists::CreateMasterStore(program_.path(), runLog_);
    sqlite3* db = nullptr;
    // A failed open stops the helper through ASSERT; the test then goes on without these records.
    ASSERT_EQ(sqlite3_open((program_ / lists::kMasterStoreFile).c_str(), &db), SQLITE_OK);
    for (const std::string& name : names) {
      const std::string insert = "INSERT INTO Stammdaten VALUES ('','" + name + "','','','',0)";
      EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
  }

  // The save folder starts empty, so tests can look for the one report a search writes. The work
  // folder holds the review store that the decision tests read.
  testing::TempDir root_, program_, save_, work_;
  testing::FakeClock clock_;
  // The log is built on the fake clock, which is declared just before it; members are built in
  // declaration order.
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  app::MainWindowModel model_;
  screening::SearchState search_;
  app::SettingsBinding settings_{platform::ProgramDirectory()};
  // Holds references to the members declared above it, so they must stay declared before it and
  // outlive it.
  app::AppContext context_{model_, search_, runLog_, dialogs_, desktop_, settings_, clock_, "", work_.path()};
  std::unique_ptr<MainWindow> window_;
  // Set by the closed callback given to the window in SetUp.
  bool closed_ = false;
};

TEST_F(MainWindowTest, BuiltWithItsFrameCaptionsAndStartPanels) {
  // Size, position and panel counts are fixed values, the same on every start.
  EXPECT_EQ(window_->size(), QSize(1018, 541));
  EXPECT_EQ(window_->pos(), QPoint(216, 146));
  EXPECT_EQ(window_->SidePanel()->count(), 5);
  EXPECT_EQ(Utf8(window_->SidePanel()->tabText(4)), "Setup / News");
  EXPECT_EQ(window_->SidePanel()->currentIndex(), 0);
  EXPECT_EQ(window_->WorkPanel()->currentIndex(), 0);
  EXPECT_FALSE(window_->ListSidePanel()->isVisible());
  EXPECT_FALSE(window_->ListSearch()->StopButton()->isVisibleTo(window_->ListSearch()));
  EXPECT_EQ(Utf8(window_->SingleSearch()->HitFrame()->title()), "  EU Liste  ");
  EXPECT_EQ(Utf8(window_->Setup()->Frame()->title()), "  Einstellungen  ");
  EXPECT_EQ(Utf8(window_->SingleSearch()->StartButton()->text()), "Suche starten");
  EXPECT_EQ(Utf8(window_->SingleSearch()->Table(0)->model()->headerData(1, Qt::Horizontal).toString()),
            "Inhalt EU Liste");
  // The EU table has 41 columns and the UN table 21.
  EXPECT_EQ(window_->SingleSearch()->Table(0)->model()->columnCount(), 41);
  EXPECT_EQ(window_->SingleSearch()->Table(1)->model()->columnCount(), 21);
  EXPECT_EQ(Utf8(window_->ListTabOf(0)->DateLabel()->text()), "Datenbank vom   : 28.01.2026");
  const auto versions = window_->findChildren<QLabel*>("versionLabel");
  // Four labels share the object name versionLabel, and the first shows the program version.
  ASSERT_EQ(versions.size(), 4);
  EXPECT_EQ(Utf8(versions[0]->text()), "Programmversion:  2.65.2129");
}

TEST_F(MainWindowTest, SingleSearchFromTheButtonFillsTheHitReports) {
  Type(window_->SingleSearch()->Field(0), "Viktor Dragunov");
  // Typing alone already updates the model's first search field, before any search is started.
  EXPECT_EQ(model_.SearchFields()[0], "Viktor Dragunov");
  QTest::mouseClick(window_->SingleSearch()->StartButton(), Qt::LeftButton);

  HitReportTable* eu = window_->SingleSearch()->Table(0);
  // The EU table fills asynchronously after the click, so every check waits for its rows first.
  ASSERT_TRUE(WaitUntil([&] { return eu->model()->rowCount() > 0; }));
  EXPECT_EQ(Utf8(eu->model()->index(0, 0).data().toString()), "Datensatz Nr.");
  EXPECT_NE(Utf8(window_->ListTabOf(0)->CountLabel()->text()).find("1"), std::string::npos);
  // The button is disabled while the search runs and enabled again once it is done.
  EXPECT_TRUE(WaitUntil([&] { return window_->SingleSearch()->StartButton()->isEnabled(); }));
  // The marker row of the hit carries the list's colour.
  const std::size_t marker = model_.HitReports()[0].markers.at(0);
  EXPECT_EQ(eu->model()->index(static_cast<int>(marker), 0).data(Qt::BackgroundRole).value<QColor>(),
            QColor(204, 255, 204));
  bool reportWritten = false;
  // A search from the start button also writes a PDF report into the save folder.
  for (const auto& entry : fs::directory_iterator(save_.path()))
    reportWritten |= entry.path().extension() == ".pdf";
  EXPECT_TRUE(reportWritten);
}

TEST_F(MainWindowTest, PanelsFollowEachOtherAsThePersonSwitches) {
  // One action on a tab bar, followed by the state expected afterwards: the side tab, the work
  // page, whether the list side panel shows, and which single-search table is visible.
  struct Step {
    const char* what;
    std::function<void()> act;
    int sideTab, workPage;
    bool listSideVisible;
    int shownTable;  // -1: none
  };
  QTabBar* side = window_->SidePanel()->tabBar();
  QTabBar* work = window_->WorkPanel()->tabBar();
  QTabBar* listSide = window_->ListSidePanel()->tabBar();
  // The steps build on each other, each starting from the state the previous one left. Choosing
  // Listensuche swaps the side panel for the list side panel. Setup / News on the side panel turns
  // the work panel to page 3, and on the work panel it turns the side panel to tab 4.
  const Step steps[] = {
      {"side UN", [&] { side->setCurrentIndex(1); }, 1, 0, false, 1},
      {"work Listensuche", [&] { work->setCurrentIndex(1); }, 1, 1, true, 1},
      {"list side Setup / News", [&] { listSide->setCurrentIndex(1); }, 3, 1, false, 1},
      {"side Setup / News", [&] { side->setCurrentIndex(4); }, 4, 3, false, -1},
      {"work Einzelsuche", [&] { work->setCurrentIndex(0); }, 0, 0, false, 0},
      {"work Geprüfte Treffer", [&] { work->setCurrentIndex(2); }, 0, 2, false, 0},
      {"work Setup / News", [&] { work->setCurrentIndex(3); }, 4, 3, false, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Serve lets the panels' mutual updates run before the state is read.
    Serve();
    EXPECT_EQ(window_->SidePanel()->currentIndex(), step.sideTab);
    EXPECT_EQ(window_->WorkPanel()->currentIndex(), step.workPage);
    EXPECT_EQ(window_->ListSidePanel()->isVisible(), step.listSideVisible);
    // Exactly one of the two side panels is visible at any step.
    EXPECT_EQ(window_->SidePanel()->isVisible(), !step.listSideVisible);
    for (std::size_t list = 0; list < 4; ++list) {
      // Only the table of the chosen list is visible, and shownTable -1 expects none at all.
      EXPECT_EQ(window_->SingleSearch()->Table(list)->isVisibleTo(window_->SingleSearch()),
                static_cast<int>(list) == step.shownTable)
          << "table " << list;
    }
  }
  // The last steps left the Setup / News page in front, so its frame carries the news title.
  EXPECT_EQ(Utf8(window_->Setup()->Frame()->title()), "  News/Nachrichten  ");
}

// During the start-up the status text shows its step; the countdown to the next database update
// takes over only once the update check has set its stamp.
TEST_F(MainWindowTest, StatusTextShowsTheStartupStepUntilTheUpdateStampIsSet) {
  // Empty at first, so the update check has not set its stamp and the status text keeps the
  // start-up step.
  std::optional<long long> stamp;
  MainWindowSetup setup;
  setup.updateStamp = [&stamp] { return stamp; };
  // A fresh window is built because the stamp callback can only be given at construction.
  window_ = std::make_unique<MainWindow>(context_, std::move(setup));
  clock_.elapsed = 1000;
  // The model holds status texts in CP1252, hence Win1252 here and UTF-8 in the check.
  model_.SetStatusText(text::Win1252("Lese Aktualität der Datenbanken"));
  window_->RefreshCountdown();
  Serve();
  EXPECT_EQ(Utf8(window_->StatusTextField()->text()), "Lese Aktualität der Datenbanken");

  // The clock stands at 1000, so the stamp lies 28800 - 18420 = 10380 seconds (2:53 h) back. Of
  // the eight hours that leaves 18420 seconds, shown as 5:07 h.
  stamp = 1000 - (8 * 3600 - (5 * 3600 + 7 * 60));  // 5 hours and 7 minutes left
  window_->RefreshCountdown();
  Serve();
  EXPECT_EQ(Utf8(window_->StatusTextField()->text()),
            "Nächstes Datenbank Update nach Programmneustart in 5:07 h");
}

TEST_F(MainWindowTest, SetupRowsShowTheirPageAndTheHistoryRowStartsTheViewer) {
  window_->SidePanel()->tabBar()->setCurrentIndex(4);
  Serve();
  QListWidget* rows = window_->SetupList();
  // Scrolls the row into view first, since a row outside the viewport has no point to click, and
  // then clicks the centre of its rectangle.
  const auto click = [&](int row) {
    rows->scrollToItem(rows->item(row));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(row)).center());
    Serve();
  };
  // Row 2 brings the personalisation page to the front and row 4 the search settings.
  click(2);
  EXPECT_EQ(window_->Setup()->Pages()->currentWidget(),
            window_->Setup()->Page(app::SetupPage::Personalisation));
  EXPECT_EQ(Utf8(window_->Setup()->Frame()->title()), "  Personalisieren  ");
  click(4);
  EXPECT_EQ(Utf8(window_->Setup()->Frame()->title()), "  Sucheinstellungen  ");
  // Row 5 shows the settings page and also asks the desktop to open the viewer, which the
  // recording desktop keeps as its one opened path.
  click(5);
  EXPECT_EQ(window_->Setup()->Pages()->currentWidget(), window_->Setup()->Page(app::SetupPage::Settings));
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0].filename(), "Sichtwerk.exe");
}

TEST_F(MainWindowTest, EverySettingsControlWritesItsSettingAtOnce) {
  SetupPages* setup = window_->Setup();
  // Each case clicks one control and reads the setting back at once, with no events served in
  // between, so the value must be stored within the click itself.
  struct Case {
    const char* control;
    std::function<void()> act;
    std::function<std::string()> stored;
    std::string expected;
  };
  const Case cases[] = {
      {"Metaphone", [&] { setup->PhoneticOption(2)->click(); }, [&] { return settings_.ReadPhonetik(); },
       "2"},
      {"PDF anzeigen", [&] { setup->OpenPdfSwitch()->click(); }, [&] { return settings_.ReadPDFAnzeige(); },
       "1"},
      {"CSV Export", [&] { setup->CsvExportSwitch()->click(); }, [&] { return settings_.ReadCSVExport(); },
       "1"},
      {"White List", [&] { setup->WhitelistSwitch()->click(); }, [&] { return settings_.ReadWhiteList(); },
       "1"},
      {"Nur Listentreffer", [&] { window_->ListSearch()->OnlyHitsSwitch()->click(); },
       [&] { return std::to_string(settings_.GetNurListenTreffer()); }, "1"},
      {"Adressen nicht abgleichen", [&] { window_->ListSearch()->IgnoreAddressesSwitch()->click(); },
       [&] { return settings_.ReadAdressenNichtAbgleichen(); }, "1"},
      {"Stammdaten behalten", [&] { window_->ListSearch()->KeepMasterDataSwitch()->click(); },
       [&] { return settings_.ReadStammdatenBehalten(); }, "1"},
      {"Proxy intern", [&] { setup->ProxyStorageSwitch()->click(); },
       [&] { return std::to_string(settings_.GetProxyStorage()); }, "1"},
      {"PDF bei Treffer", [&] { setup->BatchPdfOption(1)->click(); },
       [&] { return settings_.GetBatchPDFOption(); }, "1"},
      {"Dateiname OK",
       [&] {
         // The typed file name counts only once its button is clicked.
         Type(setup->BatchFileField(), "Ergebnis.txt");
         setup->BatchFileButton()->click();
       },
       [&] { return settings_.GetBatchFile(); }, "Ergebnis.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    c.act();
    EXPECT_EQ(c.stored(), c.expected);
  }
  // The labels and the search state follow only after events are served. The Metaphone option sets
  // search mode 2, and the addresses switch marks the next list search to leave the addresses out.
  Serve();
  EXPECT_EQ(Utf8(window_->ListTabOf(2)->PhoneticLabel()->text()), "Phonetik:   Metaphone");
  EXPECT_EQ(Utf8(window_->ListTabOf(0)->WhitelistLabel()->text()), "White List : aktiviert");
  EXPECT_EQ(search_.mode, 2);
  EXPECT_TRUE(model_.ListSearchPage().ignoreAddresses) << "the next list search leaves the addresses out";
}

// "Ähnlichkeit" is the fifth option; the threshold beside it can be set while it is chosen, is stored at
// once and shows what the model holds.
TEST_F(MainWindowTest, SimilarityOptionAndItsThreshold) {
  SetupPages* setup = window_->Setup();
  QSpinBox* threshold = setup->SimilarityThresholdField();
  Serve();
  EXPECT_EQ(Utf8(setup->PhoneticOption(4)->text()), "Ähnlichkeit");
  EXPECT_EQ(Utf8(setup->SimilarityThresholdLabel()->text()), "Schwelle:");
  // The field shows the default threshold with a " %" suffix and stays disabled until the
  // similarity option is chosen.
  const int initial = screening::kDefaultSimilarityThreshold;
  EXPECT_EQ(Utf8(threshold->text()), std::to_string(initial) + " %");
  EXPECT_FALSE(threshold->isEnabled());

  // Choosing the option stores Phonetik 4, sets search mode 4, names the mode on every list tab
  // and enables the threshold field and its label.
  setup->PhoneticOption(4)->click();
  Serve();
  EXPECT_EQ(settings_.ReadPhonetik(), "4");
  EXPECT_EQ(search_.mode, 4);
  EXPECT_EQ(Utf8(window_->ListTabOf(3)->PhoneticLabel()->text()), "Phonetik:   Ähnlichkeit");
  EXPECT_TRUE(threshold->isEnabled());
  EXPECT_TRUE(setup->SimilarityThresholdLabel()->isEnabled());

  // Each step changes the value by one, and the new value goes straight into the setting and the
  // search state.
  threshold->stepBy(-3);  // three clicks on the arrow down
  Serve();
  EXPECT_EQ(settings_.ReadAehnlichkeitsschwelle(), std::to_string(initial - 3));
  EXPECT_EQ(search_.similarityThreshold, initial - 3);
  // Setting 120 through the window actions ends at 100, in the field as well as in the stored
  // setting.
  app::SetSimilarityThreshold(context_, 120);  // beyond the range: its end
  Serve();
  EXPECT_EQ(threshold->value(), 100);
  EXPECT_EQ(settings_.ReadAehnlichkeitsschwelle(), "100");

  // Another option disables the field again, but the search state keeps 100.
  setup->PhoneticOption(1)->click();
  Serve();
  EXPECT_FALSE(threshold->isEnabled());
  EXPECT_EQ(search_.similarityThreshold, 100) << "kept for the next time the mode is chosen";
}

// The frames of the search-settings tab lie inside it and apart, each with its controls inside it and
// apart: the fifth option made the phonetics frame taller and moved the frame below it.
TEST_F(MainWindowTest, SearchSettingsTabHasNothingOverlapping) {
  window_->SidePanel()->tabBar()->setCurrentIndex(4);
  // The setup pages are turned through the model, so the Settings page is in front before its
  // first tab is chosen.
  model_.EditSetupPages([](app::SetupPagesState& pages) { pages.front = app::SetupPage::Settings; });
  window_->Setup()->SettingsTabs()->setCurrentIndex(0);
  Serve();
  QWidget* tab = window_->Setup()->SettingsTabs()->currentWidget();
  ASSERT_TRUE(tab->isVisible());
  // Each widget that is not a window must lie inside `area` and overlap no other widget of the
  // list. Every pair is checked in both orders, and `where` names the place in the failure output.
  const auto apart = [](const QList<QWidget*>& widgets, const QRect& area, const std::string& where) {
    for (QWidget* widget : widgets) {
      if (widget->isWindow()) continue;
      EXPECT_TRUE(area.contains(widget->geometry()))
          << where << ": " << Utf8(widget->metaObject()->className()) << " at y " << widget->y();
      for (QWidget* other : widgets) {
        if (other == widget || other->isWindow()) continue;
        EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
            << where << ": " << widget->y() << " and " << other->y();
      }
    }
  };
  // Only direct children are taken, so the three frames are compared with each other and with the
  // tab, and each frame's own controls only within that frame.
  const QList<QGroupBox*> frames = tab->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(frames.size(), 3);
  apart({frames.begin(), frames.end()}, tab->rect(), "tab");
  for (QGroupBox* frame : frames)
    apart(frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), frame->rect(), Utf8(frame->title()));
}

TEST_F(MainWindowTest, CancelledSaveFolderKeepsTheFolderAndRelabels) {
  // An empty chosen folder stands for a cancelled chooser. The label keeps the fixture's save
  // folder, with the trailing slash.
  dialogs_.chosenFolder.reset();
  window_->Setup()->SavePathButton()->click();
  Serve();
  EXPECT_EQ(Utf8(window_->Setup()->SavePathLabel()->text()),
            "Speicherpfad:   " + save_.path().string() + "/");
  dialogs_.chosenFolder = work_.path().string() + "/";
  // The list tab's button opens the same chooser, titled "Auswahl Speicherpfad". Its choice
  // reaches the stored setting.
  window_->ListTabOf(1)->SavePathButton()->click();
  Serve();
  EXPECT_EQ(settings_.ReadSavePath(), work_.path().string() + "/");
  EXPECT_EQ(dialogs_.choosers.back()[0], "Auswahl Speicherpfad");
}

// Typing on the personalisation page is the person's until confirmed: choosing a save folder in
// between leaves it in the fields, and the stored personalisation is not touched.
TEST_F(MainWindowTest, ChoosingASaveFolderKeepsUnconfirmedPersonalisation) {
  // The stored personalisation comes from the model; the fields are then typed over without
  // confirming.
  model_.SetPersonalisation({"Alt GmbH", "Alt", "Altweg 1", "11111", "Altstadt", "alt@alt.example"});
  Serve();
  SetupPages* setup = window_->Setup();
  const QString typed[] = {"Muster GmbH", "Einkauf", "Hauptstraße 1",
                           "10115",       "Berlin",  "neu@muster.example"};
  for (std::size_t i = 0; i < 6; ++i) Type(setup->PersonField(i), typed[i]);
  dialogs_.chosenFolder = work_.path().string() + "/";
  setup->SavePathButton()->click();
  Serve();
  // The save folder changes while the six fields keep the typed texts and the model keeps the old
  // firm.
  EXPECT_EQ(model_.SavePath(), work_.path().string() + "/");
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Utf8(setup->PersonField(i)->text()), Utf8(typed[i])) << "field " << i;
  EXPECT_EQ(model_.Personalisation()[0], "Alt GmbH");

  // A confirmed change of the model still reaches the fields.
  model_.SetPersonalisation({"Neu AG", "", "", "", "", ""});
  Serve();
  EXPECT_EQ(Utf8(setup->PersonField(0)->text()), "Neu AG");
  EXPECT_EQ(setup->PersonField(1)->text(), "");
}

TEST_F(MainWindowTest, PersonalisationIsRefusedWhileAnyFieldIsEmptyEvenTheDepartment) {
  SetupPages* setup = window_->Setup();
  // The department, field 1, is left empty, so the confirm click is refused with a single box and
  // nothing is stored.
  const QString person[] = {"Muster GmbH", "", "Hauptstraße 1", "10115", "Berlin", "pruefung@muster.example"};
  for (std::size_t i = 0; i < 6; ++i) Type(setup->PersonField(i), person[i]);
  setup->ConfirmPersonButton()->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bitte füllen Sie alle Felder aus"});
  EXPECT_EQ(settings_.ReadPerson(1), "");

  Type(setup->PersonField(1), "Einkauf");
  setup->ConfirmPersonButton()->click();
  EXPECT_EQ(BoxTexts().back(), "Die Personalisierung wurde eingetragen");
  // Settings are numbered one higher than the fields. Field 2, the street, is read back as person
  // 3 in CP1252, and field 1, the department, as person 2.
  EXPECT_EQ(text::Cp1252ToUtf8(settings_.ReadPerson(3)), "Hauptstraße 1");
  EXPECT_EQ(settings_.ReadPerson(2), "Einkauf");
}

TEST_F(MainWindowTest, OwnMailServerNeedsTwoEqualPasswords) {
  SetupPages* setup = window_->Setup();
  // The mail fields stay disabled until the own-server option is chosen, and choosing it does not
  // yet change the stored status, which stays 0.
  EXPECT_FALSE(setup->MailField(0)->isEnabled());
  setup->OwnMailOption()->click();
  Serve();
  EXPECT_TRUE(setup->MailField(0)->isEnabled());
  EXPECT_EQ(settings_.GetExtMailStatus(), 0);
  Type(setup->MailField(0), "mail.muster.example");
  Type(setup->MailField(1), "587");
  Type(setup->MailField(2), "pruefer");
  Type(setup->MailField(3), "geheim");
  // The two password fields differ, so the apply click shows the mismatch box and stores no
  // server.
  Type(setup->MailField(4), "geheimer");
  setup->ApplyMailButton()->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Die eingegebenen Passwörter sind nicht identisch"});
  EXPECT_EQ(settings_.ReadExtMailServer(), "");

  Type(setup->MailField(4), "geheim");
  setup->ApplyMailButton()->click();
  EXPECT_EQ(BoxTexts().back(), "Ihre Mailangaben wurden erfolgreich registriert");
  EXPECT_EQ(settings_.ReadExtMailServer(), "mail.muster.example");

  // Switching back to the vendor's server clears all five fields, disables the apply button, sets
  // status 1 and empties the stored server.
  setup->VendorMailOption()->click();
  Serve();
  EXPECT_FALSE(setup->ApplyMailButton()->isEnabled());
  for (std::size_t field = 0; field < 5; ++field)
    EXPECT_EQ(Utf8(setup->MailField(field)->text()), "") << "field " << field;
  EXPECT_EQ(settings_.GetExtMailStatus(), 1);
  EXPECT_EQ(settings_.ReadExtMailServer(), "");
}

TEST_F(MainWindowTest, ProxySwitchWithEmptyFieldsStoresZeroAddressAndColon) {
  SetupPages* setup = window_->Setup();
  setup->ProxyButton()->click();
  Serve();
  EXPECT_EQ(settings_.GetProxyInfo(), "0.0.0.0:");
  EXPECT_EQ(BoxTexts().back(), "Ihre Eingabe wurde in die Registry eingetragen");
  EXPECT_EQ(Utf8(setup->ProxyButton()->text()), "Proxy ausschalten");

  // The second click switches the proxy off, restores the button's caption and empties the address
  // field.
  setup->ProxyButton()->click();
  Serve();
  EXPECT_EQ(BoxTexts().back(), "Proxy wurde deaktiviert");
  EXPECT_EQ(Utf8(setup->ProxyButton()->text()), "Proxy Daten speichern");
  EXPECT_EQ(setup->ProxyAddressField()->text(), "");

  Type(setup->ProxyAddressField(), "10.1.2.3");
  Type(setup->ProxyPortField(), "3128");
  // Typed values are stored as address:port.
  setup->ProxyButton()->click();
  EXPECT_EQ(settings_.GetProxyInfo(), "10.1.2.3:3128");
}

TEST_F(MainWindowTest, SelectingAListSearchRowFillsTheFourSearchFields) {
  // A result row holds the four search fields, four list flags and one last value. Selecting a row
  // copies its first four values into the model's search fields and the single-search fields.
  model_.AddListResultRow({"Erste", "", "Weg 1", "", "0", "0", "0", "0", "11.12.2026"});
  model_.AddListResultRow(
      {"Viktor Dragunov", "Viktor", "Hafenstrasse 5", "Hamburg", "1", "1", "0", "0", "x"});
  window_->WorkPanel()->tabBar()->setCurrentIndex(1);
  QTableView* table = window_->ListSearch()->Table();
  ASSERT_TRUE(WaitUntil([&] { return table->model()->rowCount() == 2; }));
  table->selectRow(1);
  Serve();
  EXPECT_EQ(model_.SearchFields(),
            (std::array<std::string, 4>{"Viktor Dragunov", "Viktor", "Hafenstrasse 5", "Hamburg"}));
  EXPECT_EQ(Utf8(window_->SingleSearch()->Field(3)->text()), "Hamburg");
}

// Every cell of a table, row by row, as UTF-8.
std::vector<std::vector<std::string>> Cells(const QTableView* table) {
  // Reads the model behind the view, so rows scrolled out of sight are included.
  const QAbstractItemModel* model = table->model();
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    rows.emplace_back();
    for (int column = 0; column < model->columnCount(); ++column)
      rows.back().push_back(Utf8(model->index(row, column).data().toString()));
  }
  return rows;
}

TEST_F(MainWindowTest, ChosenListSearchRowShowsItsMatchedEntriesBelowTheList) {
  using Rows = std::vector<std::vector<std::string>>;
  ListSearchPage* page = window_->ListSearch();
  QTableView* details = page->DetailsTable();
  EXPECT_EQ(Utf8(page->DetailsCaption()->text()), "Trefferdetails des gewählten Datensatzes");
  std::vector<std::string> headers;
  for (int column = 0; column < details->model()->columnCount(); ++column)
    headers.push_back(Utf8(details->model()->headerData(column, Qt::Horizontal).toString()));
  EXPECT_EQ(headers,
            (std::vector<std::string>{"Liste", "Nummer", "Name", "Gefunden", "Status", "Entscheidung"}));
  // Both tables sit between the top of the page and its buttons, the list above the details.
  EXPECT_LE(page->Table()->geometry().bottom(), page->DetailsCaption()->geometry().top());
  EXPECT_LE(page->DetailsCaption()->geometry().bottom(), details->geometry().top());
  EXPECT_LT(details->geometry().bottom(), page->LoadButton()->geometry().top());

  // A result row can carry its matched entries, each with list, number, name and what was found;
  // Status and Entscheidung stay empty for these entries.
  model_.AddListResultRow({"Viktor Dragunov", "", "Hafenstrasse 5", "", "1", "0", "0", "0", "x"},
                          {{ListId::EU, "EU.27.28", "Viktor Dragunov", "Name: 1, Adresse: 3"}});
  model_.AddListResultRow({text::Win1252("Jürgen Weiß"), "", "", "", "0", "0", "1", "1", "x"},
                          {{ListId::UK, "RUS0042", text::Win1252("Jürgen Weiß"), "Name: 1"},
                           {ListId::US, "36512", text::Win1252("WEISS, Jürgen Bärmann"), "Name: 1+2"}});
  window_->WorkPanel()->tabBar()->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 2; }));
  // Until a result row is chosen the details table stays empty.
  EXPECT_EQ(Cells(details), Rows{}) << "no row chosen yet";

  page->Table()->selectRow(1);
  Serve();
  EXPECT_EQ(Cells(details), (Rows{{"UK", "RUS0042", "Jürgen Weiß", "Name: 1", "", ""},
                                  {"US", "36512", "WEISS, Jürgen Bärmann", "Name: 1+2", "", ""}}));

  page->Table()->selectRow(0);
  Serve();
  const Rows first{{"EU", "EU.27.28", "Viktor Dragunov", "Name: 1, Adresse: 3", "", ""}};
  EXPECT_EQ(Cells(details), first);

  // A row added later, as during a running search, leaves the chosen row's details in place, while
  // clearing the rows empties them for the next run.
  model_.AddListResultRow({"Muster GmbH", "", "", "", "0", "1", "0", "0", "x"},
                          {{ListId::UN, "QDi.1", "MUSTER", "Name: 1"}});
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 3; }));
  EXPECT_EQ(Cells(details), first) << "a row arriving during a run leaves the chosen one shown";

  model_.ClearListResultRows();
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 0; }));
  EXPECT_EQ(Cells(details), Rows{}) << "a new run starts with empty details";
}

// Both decision buttons wait for a chosen matched entry; the decided entry shows how it stands and stays
// chosen, while the entries of another row wait to be chosen again.
TEST_F(MainWindowTest, DecisionButtonsFollowTheChosenEntryAndTheDecisionShowsInItsRow) {
  ListSearchPage* page = window_->ListSearch();
  // Both entries are open and carry fingerprints. The same UN entry is attached to two customers,
  // K-1001 and K-2002.
  app::MatchedEntryRow eu(ListId::EU, "EU.27.28", "Viktor Dragunov", "Name: 1");
  app::MatchedEntryRow un(ListId::UN, "QDi.1", "DRAGUNOV", "Name: 1");
  eu.state = un.state = "offen";
  eu.fingerprint = "fp-eu";
  un.fingerprint = "fp-un";
  model_.AddListResultRow({"Viktor Dragunov", "", "", "", "1", "1", "0", "0", "x"}, {eu, un},
                          {"K-1001", {"Viktor Dragunov", "", "", ""}});
  model_.AddListResultRow({"Muster GmbH", "", "", "", "0", "1", "0", "0", "x"}, {un},
                          {"K-2002", {"Muster GmbH", "", "", ""}});
  window_->WorkPanel()->tabBar()->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 2; }));
  // Enabled state of both decision buttons, in the order no hit, confirmed hit.
  const auto enabled = [&] {
    return std::vector<bool>{page->NoHitButton()->isEnabled(), page->ConfirmHitButton()->isEnabled()};
  };
  const std::vector<bool> off{false, false}, on{true, true};
  EXPECT_EQ(Utf8(page->NoHitButton()->text()), "Kein Treffer");
  EXPECT_EQ(Utf8(page->ConfirmHitButton()->text()), "Treffer bestätigt");
  EXPECT_EQ(enabled(), off) << "nothing chosen";
  page->Table()->selectRow(0);
  Serve();
  EXPECT_EQ(enabled(), off) << "a result row, but none of its entries";
  // Only a chosen details row, here the UN entry of the first customer, enables the buttons.
  page->DetailsTable()->selectRow(1);
  Serve();
  EXPECT_EQ(enabled(), on);

  // The reason the dialog returns for its text question. The decision marks the entry geprüft /
  // kein Treffer, keeps it chosen and writes one decision into the review store in the work
  // folder.
  dialogs_.answerText = "Geburtsdatum weicht ab";
  page->NoHitButton()->click();
  Serve();
  ASSERT_EQ(dialogs_.textQuestions.size(), 1u);
  const auto cells = Cells(page->DetailsTable());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0][4], "offen");
  EXPECT_EQ(cells[1],
            (std::vector<std::string>{"UN", "QDi.1", "DRAGUNOV", "Name: 1", "geprüft", "kein Treffer"}));
  EXPECT_EQ(page->DetailsTable()->selectionModel()->selectedRows().value(0).row(), 1) << "still chosen";
  EXPECT_EQ(enabled(), on);
  EXPECT_EQ(lists::ReviewStore(work_ / lists::kReviewFile).Decisions().size(), 1u);

  // The second customer's UN entry is still open, since the decision was stored for K-1001.
  page->Table()->selectRow(1);
  Serve();
  EXPECT_EQ(enabled(), off) << "another row: its entries wait to be chosen";
  EXPECT_EQ(Cells(page->DetailsTable()),
            (std::vector<std::vector<std::string>>{{"UN", "QDi.1", "DRAGUNOV", "Name: 1", "offen", ""}}))
      << "the decision was about the other customer";
}

TEST_F(MainWindowTest, CheckedHitsPageListsTheDecisionsFiltersThemAndWithdrawsTheChosenOne) {
  // The store lives in the work folder, where the window reads decisions from. Both decisions go
  // in before the page is opened.
  const lists::ReviewStore store(work_ / lists::kReviewFile);
  lists::Decision older;
  older.customer = {"K-1001", {"Viktor Dragunov", "", "", ""}};
  older.list = ListId::EU;
  older.number = "EU.27.28";
  older.name = "Viktor Dragunov";
  older.fingerprint = "fp-eu";
  older.verdict = lists::Verdict::ConfirmedHit;
  older.reason = "Passnummer stimmt";
  older.reviewer = {"Muster GmbH", "pruefer"};
  older.time = text::WallSeconds({2026, 12, 10, 14, 30, 0});
  // The newer decision starts as a copy of the older one and differs in customer, entry, verdict,
  // reason and time.
  lists::Decision newer = older;
  newer.customer = {"", {text::Win1252("Jürgen Weiß"), "", "Musterweg 1", ""}};
  newer.list = ListId::UN;
  newer.number = "QDi.1";
  newer.name = "DRAGUNOV";
  newer.verdict = lists::Verdict::NoHit;
  newer.reason = "Andere Person";
  newer.time = text::WallSeconds({2026, 12, 11, 8, 0, 0});
  ASSERT_TRUE(store.Decide(older));
  ASSERT_TRUE(store.Decide(newer));

  QTabBar* work = window_->WorkPanel()->tabBar();
  EXPECT_EQ(Utf8(work->tabText(2)), "Geprüfte Treffer");
  work->setCurrentIndex(2);
  ReviewedHitsPage* page = window_->ReviewedHits();
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 2; })) << "read as it is shown";
  std::vector<std::string> headers;
  for (int column = 0; column < page->Table()->model()->columnCount(); ++column)
    headers.push_back(Utf8(page->Table()->model()->headerData(column, Qt::Horizontal).toString()));
  EXPECT_EQ(headers, (std::vector<std::string>{"Kunde", "Liste", "Nummer", "Name", "Entscheidung",
                                               "Begründung", "Benutzer", "Datum", "Status"}));
  // The later decision is listed first. A customer without a number is shown as name / street, and
  // the time as day, month, year, hours and minutes.
  EXPECT_EQ(Cells(page->Table()),
            (std::vector<std::vector<std::string>>{
                {"Jürgen Weiß / Musterweg 1", "UN", "QDi.1", "DRAGUNOV", "kein Treffer", "Andere Person",
                 "Muster GmbH (pruefer)", "11.12.2026 08:00", "geprüft"},
                {"K-1001", "EU", "EU.27.28", "Viktor Dragunov", "Treffer bestätigt", "Passnummer stimmt",
                 "Muster GmbH (pruefer)", "10.12.2026 14:30", "geprüft"}}));

  // The filter ignores case: "k-1001" finds "K-1001" and leaves the typed text as it was.
  QTest::keyClicks(page->SearchField(), "k-1001");
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 1; }));
  EXPECT_EQ(Utf8(page->Table()->model()->index(0, 0).data().toString()), "K-1001");
  EXPECT_EQ(Utf8(page->SearchField()->text()), "k-1001");

  EXPECT_FALSE(page->WithdrawButton()->isEnabled()) << "no row chosen";
  page->Table()->selectRow(0);
  Serve();
  EXPECT_TRUE(page->WithdrawButton()->isEnabled());
  // The confirmation is answered yes. Withdrawing removes the chosen decision from the store and
  // the table, disables the button again and keeps the filter.
  dialogs_.answer = true;
  page->WithdrawButton()->click();
  ASSERT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 0; }));
  EXPECT_FALSE(page->WithdrawButton()->isEnabled());
  EXPECT_EQ(Utf8(page->SearchField()->text()), "k-1001") << "the search stays";
  const std::vector<lists::Decision> left = store.Decisions();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].number, "QDi.1");

  // An empty filter shows the decision that is left.
  page->SearchField()->clear();
  EXPECT_TRUE(WaitUntil([&] { return page->Table()->model()->rowCount() == 1; }));
}

TEST_F(MainWindowTest, DisplaySelectionSlidesOpenAndAClickRefreshesTheHitReport) {
  Type(window_->SingleSearch()->Field(0), "Viktor Dragunov");
  window_->SingleSearch()->StartButton()->click();
  HitReportTable* eu = window_->SingleSearch()->Table(0);
  ASSERT_TRUE(WaitUntil([&] { return eu->model()->rowCount() > 0; }));
  // The row count from before, used to see one display item leave the report.
  const int rowsBefore = eu->model()->rowCount();

  ListTab* tab = window_->ListTabOf(0);
  tab->SelectionButton()->click();
  // The check list slides open to a height of 350, and while it is open the count label is hidden.
  ASSERT_TRUE(WaitUntil([&] { return tab->CheckList()->height() == 350; }));
  EXPECT_EQ(Utf8(tab->SelectionButton()->text()), "Anzeigeauswahl ausblenden");
  EXPECT_FALSE(tab->CountLabel()->isVisibleTo(tab));

  QTreeWidgetItem* ticked = nullptr;
  for (int i = 0; i < tab->CheckList()->topLevelItemCount() && ticked == nullptr; ++i) {
    if (tab->CheckList()->topLevelItem(i)->checkState(0) == Qt::Checked)
      ticked = tab->CheckList()->topLevelItem(i);
  }
  ASSERT_NE(ticked, nullptr);
  const std::string before = settings_.ReadSelectedEUDisplayItems();
  // Unticking an item changes the stored EU display selection at once and refreshes the shown
  // report with one row fewer.
  ticked->setCheckState(0, Qt::Unchecked);
  EXPECT_NE(settings_.ReadSelectedEUDisplayItems(), before);
  ASSERT_TRUE(WaitUntil([&] { return eu->model()->rowCount() == rowsBefore - 1; }));

  // A second click hides the list and brings back the count label.
  tab->SelectionButton()->click();
  ASSERT_TRUE(WaitUntil([&] { return tab->CheckList()->isHidden(); }));
  EXPECT_TRUE(tab->CountLabel()->isVisibleTo(tab));
}

TEST_F(MainWindowTest, ListSearchFromTheButtonShowsProgressAndHitRows) {
  // Three master records are searched by the list search from its button.
  StoreRecords({"Viktor Dragunov", "Muster GmbH", "Dragunov"});
  window_->WorkPanel()->tabBar()->setCurrentIndex(1);
  window_->ListSearch()->StartButton()->click();
  // The runner is done first; the result rows are then awaited separately, since they reach the
  // table through events.
  ASSERT_TRUE(WaitUntil([&] { return !window_->ListSearchRunner().Running(); }));
  Serve();
  QTableView* table = window_->ListSearch()->Table();
  ASSERT_TRUE(WaitUntil([&] { return table->model()->rowCount() == 2; }));
  EXPECT_EQ(Utf8(table->model()->index(0, 0).data().toString()), "Viktor Dragunov");
  EXPECT_TRUE(window_->ListSearch()->StartButton()->isVisibleTo(window_->ListSearch()));
  // Once the run is over, the master store holds no records.
  EXPECT_EQ(lists::CountMasterRecords(program_.path()).count.value_or(-1), 0);
}

TEST_F(MainWindowTest, ClosingDuringAListSearchEndsItAtTheNextRecordAndKeepsItsResults) {
  // 400 records with the only expected hit first. With the gate paused, the run is still going
  // when the window closes.
  std::vector<std::string> names(400, "Muster GmbH");
  names[0] = "Viktor Dragunov";
  StoreRecords(names);
  window_->ListSearchRunner().Gate().Pause();
  window_->ListSearch()->StartButton()->click();
  ASSERT_TRUE(window_->ListSearchRunner().Running());
  // Closing stops the run before it returns and calls the closed callback. The rows found so far
  // stay in the table, and a KESTO_LS_ report is written.
  window_->close();
  EXPECT_TRUE(closed_);
  EXPECT_FALSE(window_->ListSearchRunner().Running());
  Serve();
  EXPECT_GE(window_->ListSearch()->Table()->model()->rowCount(), 1);
  bool reportWritten = false;
  for (const auto& entry : fs::directory_iterator(save_.path()))
    reportWritten |= entry.path().filename().string().starts_with("KESTO_LS_");
  EXPECT_TRUE(reportWritten);
}

TEST_F(MainWindowTest, LargeResultsLongTextsAndUmlautsKeepTheWindowUsable) {
  Type(window_->SingleSearch()->Field(1), "Müller Straße");
  // The field's text reaches the model in CP1252.
  EXPECT_EQ(model_.SearchFields()[1], text::Win1252("Müller Straße"));
  const std::string longTerm(5000, 'x');
  // A 5000-character term set through the model arrives in the field in full.
  model_.SetSearchFields({longTerm, "", "", ""});
  Serve();
  EXPECT_EQ(window_->SingleSearch()->Field(0)->text().size(), 5000);

  screening::HitReports reports;
  // 30000 rows in the US report with a marker on the last; reading row 29999 shows the table holds
  // them all.
  for (int i = 0; i < 30000; ++i)
    reports[3].rows.push_back({"Name", text::Win1252("Bäcker ") + std::to_string(i)});
  reports[3].markers = {29999};
  model_.SetHitReports(reports);
  HitReportTable* us = window_->SingleSearch()->Table(3);
  ASSERT_TRUE(WaitUntil([&] { return us->model()->rowCount() == 30000; }));
  EXPECT_EQ(Utf8(us->model()->index(29999, 1).data().toString()), "Bäcker 29999");

  // 100000 result rows. Choosing the last still copies its name into the search fields.
  for (int i = 0; i < 100000; ++i)
    model_.AddListResultRow({"Name " + std::to_string(i), "", "", "", "1", "0", "0", "0", "x"});
  QTableView* table = window_->ListSearch()->Table();
  ASSERT_TRUE(WaitUntil([&] { return table->model()->rowCount() == 100000; }));
  table->selectRow(99999);
  Serve();
  EXPECT_EQ(model_.SearchFields()[0], "Name 99999");
}

TEST_F(MainWindowTest, StopQuestionAnsweredNoEndsTheListSearchWithWhatItFound) {
  std::vector<std::string> names(400, "Muster GmbH");
  names[0] = "Viktor Dragunov";
  StoreRecords(names);
  window_->WorkPanel()->tabBar()->setCurrentIndex(1);
  // Held at the gate after its first record, so the question surely comes while it runs.
  window_->ListSearchRunner().Gate().Pause();
  window_->ListSearch()->StartButton()->click();
  ASSERT_TRUE(
      WaitUntil([&] { return window_->ListSearch()->StopButton()->isVisibleTo(window_->ListSearch()); }));
  // The addresses switch is locked while a run goes and unlocked when it ends.
  EXPECT_FALSE(window_->ListSearch()->IgnoreAddressesSwitch()->isEnabled()) << "held still while a run goes";
  // Answering no to "fortführen?" cancels the search, and the message says the data found so far
  // are kept.
  dialogs_.answer = false;
  window_->ListSearch()->StopButton()->click();
  ASSERT_FALSE(dialogs_.boxes.empty());
  EXPECT_EQ(dialogs_.boxes.back().title, "Listensuche abbrechen");
  EXPECT_EQ(BoxTexts().back(),
            "Sie haben die Listensuche angehalten.\rWollen Sie die Listensuche fortführen?\r\r"
            "Drücken Sie 'JA' um mit der Listensuche fortzufahren\r\r"
            "Drücken Sie 'Nein' um die Listensuche abzubrechen.\r\r"
            "Wenn Sie die Listensuche abbrechen, werden die bislang\rermittelten Daten gespeichert.");
  // After the run ends the start button returns and the stop button hides. The first row holds the
  // hit, and the summary line reports one open hit.
  ASSERT_TRUE(WaitUntil([&] { return !window_->ListSearchRunner().Running(); }));
  Serve();
  EXPECT_TRUE(window_->ListSearch()->StartButton()->isVisibleTo(window_->ListSearch()));
  EXPECT_FALSE(window_->ListSearch()->StopButton()->isVisibleTo(window_->ListSearch()));
  EXPECT_TRUE(window_->ListSearch()->IgnoreAddressesSwitch()->isEnabled());
  EXPECT_EQ(Utf8(window_->ListSearch()->Table()->model()->index(0, 0).data().toString()), "Viktor Dragunov");
  EXPECT_TRUE(
      Utf8(window_->ListSearch()->ReviewSummaryLabel()->text()).starts_with("Offene Treffer: 1 in 1 "))
      << "the summary of the run stands under it";
}

// Values of several lines: the window's "Erweiterter Inhalt" columns take the further lines, and the
// report of the same search joins them.
TEST_F(MainWindowTest, LinesOfAValueFillTheExtendedColumnsAndTheReportJoinsThem) {
  // The pack is rewritten after the window was built, with multi-line addresses, and the search
  // that follows finds these entries.
  publish::SanctionsData data;
  data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
  data.entries = {
      testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"},
                                  {"Address", "Hafenstrasse 5\n20457 Hamburg\r\nDeutschland"}}),
      testing::Entry(ListId::UN,
                     {{"FirstName", "VIKTOR"}, {"SecondName", "DRAGUNOV"}, {"Address", "Quai 1\nGenf"}}),
      testing::Entry(ListId::UK, {{"Name6", "Viktor Dragunov"}, {"Address1", "Flat 2\nLondon"}}),
  };
  testing::WriteDatabasePack(context_.dataDirectory, data);

  QTest::keyClicks(window_->SingleSearch()->Field(0), "Viktor Dragunov");
  QTest::mouseClick(window_->SingleSearch()->StartButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return window_->SingleSearch()->StartButton()->isEnabled(); }));
  // Waits for the UK table, the last list that takes part, before the tables are read.
  ASSERT_TRUE(WaitUntil([&] { return window_->SingleSearch()->Table(2)->model()->rowCount() > 0; }));

  // One line per column: "Inhalt", then the "Erweiterter Inhalt" columns; nothing further.
  EXPECT_EQ(RowOf(0, "Adresse"),
            (std::vector<std::string>{"Hafenstrasse 5", "20457 Hamburg", "Deutschland"}));
  EXPECT_EQ(RowOf(1, "Adressen"), (std::vector<std::string>{"Quai 1", "Genf", ""}));
  // The UK table has no extended columns: its one value column shows every line.
  EXPECT_EQ(RowOf(2, "Adresse 1"), (std::vector<std::string>{"Flat 2, London"}));

  // Takes the last .pdf in the save folder, which starts empty in each test.
  fs::path pdf;
  for (const auto& entry : fs::directory_iterator(save_.path())) {
    if (entry.path().extension() == ".pdf") pdf = entry.path();
  }
  ASSERT_FALSE(pdf.empty());
  const std::string text = PdfText(pdf);
  // Each line of a value is followed by a comma in the report. For example, "Quai 1\nGenf" becomes
  // "Quai 1,Genf,", and the CR LF in the EU address leaves no CR behind.
  for (const char* joined : {"Hafenstrasse 5,20457 Hamburg,Deutschland,", "Quai 1,Genf,", "Flat 2,London,"})
    EXPECT_NE(text.find(joined), std::string::npos) << joined << "\n" << text;
}

}  // namespace
}  // namespace vmk::gui
