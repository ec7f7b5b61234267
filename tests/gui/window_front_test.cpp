// The front's choice of where a box goes: an interactive start on a display shows its boxes in Qt, also
// before its window stands; an unattended run never shows one, so nothing waits for a person.
#include "gui/window_front.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include "app/app_context.h"
#include "app/program_shell.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "window_watch.h"

namespace vmk::gui {
namespace {

using screening::RunMode;

// Fixture that builds a full AppContext from fakes; headless_ records the boxes and text questions
// sent to it, so a test can count them and no person has to answer.
class WindowFrontTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  testing::FakeClock clock_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs headless_;
  testing::RecordingDesktop desktop_;
  app::MainWindowModel model_;
  screening::SearchState search_;
  app::SettingsBinding settings_{platform::ProgramDirectory()};
  app::AppContext context_{model_,    search_, runLog_,     headless_,  desktop_,
                           settings_, clock_,  dir_.path(), dir_.path()};
  app::ProgramShell shell_{context_};
};

TEST_F(WindowFrontTest, InteractiveStartShowsABoxBeforeItsWindowStands) {
  WindowFront front(headless_);
  front.Attach(shell_);
  QString title, text;
  // The handler is set before MessageBox is called because the box is modal and the call would
  // otherwise wait; the handler copies the title and text, then accepts the box.
  test::WhenShown<QMessageBox>([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    box.accept();
  });
  // The text is given as Windows-1252 bytes, with 0xDC for Ü; the check on the text shows the
  // front turns it into the Qt string before showing it.
  front.MessageBox("Information",
                   "Programm \xDC"
                   "bergabeparameter",
                   platform::kIconInformation);
  EXPECT_EQ(title, "Information");
  EXPECT_EQ(text, QString::fromUtf8("Programm Übergabeparameter"));
  // The box went only to Qt; the headless recorder saw nothing.
  EXPECT_TRUE(headless_.boxes.empty());
}

TEST_F(WindowFrontTest, UnattendedRunsNeverShowABox) {
  WindowFront front(headless_);
  front.Attach(shell_);
  headless_.answerText = "headless";
  // The mode is changed on the shared context after Attach, so the front has to look at it each
  // time it is asked for a box.
  for (RunMode mode :
       {RunMode::SingleSearchBatch, RunMode::ImportBatch, RunMode::ListBatch, RunMode::ScheduledListSearch}) {
    context_.runMode = mode;
    front.MessageBox("FEHLER", "Fehler (MF77)", platform::kIconStop);
    EXPECT_TRUE(front.AskYesNo("Listensuche abbrechen", "Weiter?", true));
    EXPECT_EQ(front.AskText("Entscheidung", "Grund:"), "headless");
  }
  // Eight boxes for four modes, because both MessageBox and AskYesNo are recorded as boxes, two
  // per mode.
  EXPECT_EQ(headless_.boxes.size(), 8u);
  // AskText is recorded in its own list, once per mode.
  EXPECT_EQ(headless_.textQuestions.size(), 4u);
  EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

}  // namespace
}  // namespace vmk::gui
