#include "app/error_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "app/mail_binding.h"
#include "platform/folders.h"
#include "support/smtp_test_server.h"
#include "support/test_support.h"

namespace vmk::app {
namespace {

namespace fs = std::filesystem;

TEST(ErrorReport, TextHoldsTheSevenLines) {
  const ErrorDetails details{"Segmentation fault", 11, 4198400, 0, "/opt/veldmark/bin/veldmark"};
  EXPECT_EQ(ErrorReportText(details),
            "Ein Fehler wurde im Programm entdeckt: \r\r"
            "Fehlermeldung:   Segmentation fault\r"
            "Fehlercode:      11\r"
            "Code Adresse:    4198400\r"
            "Fehlerzeile:     0\r"
            "Modul:           ...rk/bin/veldmark\r");
}

// A program that crashes for real: a child process installs the handler and then faults.
class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    model_.SetPersonalisation({"Muster GmbH", "Einkauf", "Weg 1", "10115", "Berlin", "kunde@firma.example"});
    context_.programDirectory = platform::ProgramDirectory();
    context_.installationId = "PC1 / Muster GmbH";
  }
  void TearDown() override {
    SetHostDialogs(nullptr);
    unsetenv("VELDMARK_ROOT");
  }

  // The signal that ended the child, 0 when it ended otherwise.
  int CrashChild(const std::function<void()>& fault) {
    const pid_t child = fork();
    if (child == 0) {
      InstallErrorReport(context_);
      fault();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  // Mail to the vendor goes to `port` on this machine.
  void VendorMailPort(const std::string& port) {
    fs::create_directories(root_ / "config");
    testing::WriteFile(root_ / "config" / "veldmark.conf",
                       "[Vendor]\nMailServer = 127.0.0.1\nMailPort = " + port + "\n");
  }

  std::vector<testing::RecordedBox> FatalBoxes() const {
    std::vector<testing::RecordedBox> fatal;
    for (const auto& box : dialogs_.boxes) {
      if (box.title == "Fataler Fehler") fatal.push_back(box);
    }
    return fatal;
  }

  testing::TempDir root_, data_;
  testing::FakeClock clock_;
  MainWindowModel model_;
  screening::SearchState search_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_, search_, runLog_, dialogs_, desktop_, settings_, clock_, data_.path()};
};

// The handler writes the report of the prepared parts and the child still ends by its own signal. The
// address is the program counter of the fault, which differs from build to build; the rest of the text
// is exactly that of ErrorReportText.
TEST_F(CrashTest, AFatalSignalLeavesTheReportFileAndEndsTheProcessByItsSignal) {
  const struct {
    const char* name;
    std::function<void()> fault;
    int signal;
    const char* description;
  } cases[] = {
      {"abort", [] { abort(); }, SIGABRT, "Aborted"},
      {"write to an unmapped address",
       [] {
         volatile std::uintptr_t unmapped = 16;
         *reinterpret_cast<volatile int*>(unmapped) = 1;
       },
       SIGSEGV, "Segmentation fault"},
  };
  const fs::path file = data_ / kPendingErrorReportFile;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    EXPECT_EQ(CrashChild(c.fault), c.signal);
    const std::string report = testing::ReadFile(file);
    const std::size_t addressAt = report.find("Code Adresse:    ");
    ASSERT_NE(addressAt, std::string::npos) << report;
    const unsigned long long address = std::strtoull(report.c_str() + addressAt + 17, nullptr, 10);
    EXPECT_NE(address, 0u);
    EXPECT_EQ(report, ErrorReportText({c.description, c.signal, address, 0, platform::ProgramFile()}));
  }
  EXPECT_TRUE(dialogs_.boxes.empty());  // nothing is shown in this process
}

// The next start finds the file: it mails the report and shows it once, and the start after that has
// nothing to report.
TEST_F(CrashTest, TheNextStartReportsTheCrashOnce) {
  ASSERT_EQ(CrashChild([] { abort(); }), SIGABRT);
  const std::string report = testing::ReadFile(data_ / kPendingErrorReportFile);
  ASSERT_FALSE(report.empty());

  testing::SmtpTestServer server;
  VendorMailPort(server.Available() ? server.Port() : std::to_string(testing::ClosedLoopbackPort()));
  EXPECT_TRUE(ReportPendingError(context_));
  EXPECT_FALSE(fs::exists(data_ / kPendingErrorReportFile));
  const auto fatal = FatalBoxes();
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].text, report + "\rFehler Code (MF173)\nMF400");
  EXPECT_EQ(fatal[0].icon, 16);
  if (server.Available()) {
    const auto mails = server.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].content.find("KESTO 2 INITIAL ERROR"), std::string::npos) << mails[0].content;
    EXPECT_NE(mails[0].content.find("Fehlermeldung:   Aborted\r\n"), std::string::npos) << mails[0].content;
    EXPECT_NE(mails[0].content.find(" / Sender:       kunde@firma.example"), std::string::npos)
        << mails[0].content;
  }

  dialogs_.boxes.clear();
  EXPECT_FALSE(ReportPendingError(context_));
  EXPECT_TRUE(dialogs_.boxes.empty());
  if (server.Available()) {
    EXPECT_EQ(server.Messages().size(), 1u);
  }
}

}  // namespace
}  // namespace vmk::app
