// The built package unpacked into a folder and run as ordinary users would run it: each user's first
// start prepares that user, every mode works, every file lands in that user's folders, and nothing is
// written below the program folder (not even by root, who could).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

const char* const kCustomers = "K1;Wiktor Dragunow;;;\r\nK2;Muster GmbH;;Hauptstr. 1;Berlin\r\n";
constexpr uid_t kUserA = 65534, kUserB = 65533;
constexpr gid_t kGroup = 65534;

void ChangeOwner(const fs::path& top, uid_t user) {
  ASSERT_EQ(lchown(top.c_str(), user, kGroup), 0) << top;
  for (const auto& entry : fs::recursive_directory_iterator(top))
    ASSERT_EQ(lchown(entry.path().c_str(), user, kGroup), 0) << entry.path();
}

// One user of the machine: a home below the test's folder, the user's own settings file naming the
// list release as the update source, a folder of customer files.
struct User {
  uid_t id;
  fs::path home;
  fs::path Data() const { return home / ".local/share/veldmark"; }
  fs::path Config() const { return home / ".config/veldmark"; }
  fs::path Customers() const { return home / "Kundendaten"; }
};

class UnpackedPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "running as other users needs root";
    ASSERT_TRUE(fs::exists(VELDMARK_PACKAGE_DEB)) << VELDMARK_PACKAGE_DEB;
    // Other users must reach everything below the test's folder, as they reach /usr.
    fs::permissions(top_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                     fs::perms::group_read | fs::perms::others_read);
    const RunResult unpacked = RunProgram(
        "/usr/bin/dpkg-deb", {"-x", VELDMARK_PACKAGE_DEB, (top_ / "root").string()}, top_.path(), "");
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    fs::copy(VELDMARK_DEMO_RELEASE, top_ / "Listen", fs::copy_options::recursive);
    programFolder_ = top_ / "root/usr/lib/veldmark";
    ASSERT_TRUE(fs::is_regular_file(programFolder_ / "veldmark"));
    before_ = FilesBelow(top_ / "root");
  }

  User MakeUser(uid_t id, const std::string& name) {
    User user{id, top_ / name};
    fs::create_directories(user.Config());
    WriteFile(user.Config() / "veldmark.conf",
              "[Vendor]\nUpdateServer = file://" + (top_ / "Listen").string() + "\n");
    fs::create_directories(user.Customers());
    WriteFile(user.Customers() / "kunden.csv", kCustomers);
    ChangeOwner(user.home, id);
    return user;
  }

  // The arguments of setpriv that run the packaged command as the user in a clean environment.
  std::vector<std::string> AsUser(const User& user, const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment) const {
    std::vector<std::string> command = {"--reuid=" + std::to_string(user.id),
                                        "--regid=" + std::to_string(kGroup),
                                        "--clear-groups",
                                        "--",
                                        "/usr/bin/env",
                                        "-i",
                                        "HOME=" + user.home.string(),
                                        "PATH=/usr/bin:/bin",
                                        "LANG=C.UTF-8"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back((top_ / "root/usr/bin/veldmark").string());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  // A run as the user, from the user's folder of customer files.
  RunResult Run(const User& user, const std::vector<std::string>& arguments, int exitCode,
                const std::vector<std::string>& environment = {}) {
    const RunResult run =
        RunProgram("/usr/bin/setpriv", AsUser(user, arguments, environment), user.Customers(), "");
    EXPECT_FALSE(run.timedOut) << run.err;
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    return run;
  }

  // Settings as an administrator would give them: the personalisation, and the batch result file in the
  // user's home.
  void PresetBatch(const User& user) {
    const platform::Registry store(user.Config() / "registry.sqlite");
    const std::string key = settings::SettingsKey();
    for (std::size_t i = 0; i < std::size(kPersonNames); ++i)
      ASSERT_TRUE(store.WriteString(RegistryRoot::CurrentUser, key, kPersonNames[i], kPerson[i]));
    ASSERT_TRUE(store.WriteString(RegistryRoot::CurrentUser, key, "Batch Pfad", user.home.string() + "/"));
    ASSERT_TRUE(store.WriteString(RegistryRoot::CurrentUser, key, "Batch Datei", "Ergebnis.txt"));
    ASSERT_TRUE(store.WriteString(RegistryRoot::CurrentUser, key, "Batch PDF Option", "1"));
    ChangeOwner(user.home, user.id);
  }

  TempDir top_;
  fs::path programFolder_;
  FolderSnapshot before_;
};

TEST_F(UnpackedPackage, EveryModeRunsAsAnOrdinaryUserWithItsFilesInTheUsersFolders) {
  const User user = MakeUser(kUserA, "anna");
  // The first start prepares the user and fetches the lists; without a result file set it says so.
  const RunResult first = Run(user, {"/s", "Wiktor Dragunow;;;"}, kExitOutputMissing);
  EXPECT_NE(first.err.find("MF1501"), std::string::npos) << first.err;
  EXPECT_TRUE(fs::exists(user.Config() / "registry.sqlite"));
  EXPECT_TRUE(fs::exists(user.Data() / "{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}" / "KE2DB.pak"));
  EXPECT_TRUE(fs::is_directory(user.home / "Documents" / "Veldmark Dokumente"));

  PresetBatch(user);
  Run(user, {"/s", "Wiktor Dragunow;;;"}, kExitDone);
  const std::vector<std::string> result = Fields(ReadFile(user.home / "Ergebnis.txt"), 4);
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[3], "1") << "the listed name was found";
  EXPECT_TRUE(result[2].starts_with((user.home / "Documents" / "Veldmark Dokumente").string())) << result[2];
  // A display there does not turn an unattended run into a window.
  Run(user, {"/e", "kunden.csv"}, kExitDone, {"QT_QPA_PLATFORM=offscreen"});
  StoreRecord(user.Data(), "Dragunow");
  ChangeOwner(user.home, user.id);
  Run(user, {"/b", "kunden.csv"}, kExitDone);
  StoreRecord(user.Data(), "Dragunow");
  ChangeOwner(user.home, user.id);
  Run(user, {"/TIME"}, kExitDone);
  Run(user, {"/l"}, kExitNoDisplay);
  Run(user, {"/ic"}, kExitNoDisplay);

  for (const char* name : {"Historie.sqlite", "EBatchLog.txt", "Parameter.txt", "RunLog.txt", "KSD.adb",
                           "VMK_Installation_Check.txt"})
    EXPECT_TRUE(fs::exists(user.Data() / name)) << name;
  EXPECT_EQ(ReadHistory(user.Data() / "Historie.sqlite").size(), 5u);
  EXPECT_EQ(FilesBelow(top_ / "root"), before_) << "the package's files were written";
}

TEST_F(UnpackedPackage, TheWindowOpensOncePerUserAndTwoUsersKeepTheirOwnHistories) {
  const User anna = MakeUser(kUserA, "anna"), bernd = MakeUser(kUserB, "bernd");
  Run(anna, {"/s", "Wiktor Dragunow;;;"}, kExitOutputMissing);
  Run(bernd, {"/s", "Hans Muster;;;"}, kExitOutputMissing);

  PresetBatch(anna);
  const pid_t open = StartProgram("/usr/bin/setpriv", AsUser(anna, {"/l"}, {"QT_QPA_PLATFORM=offscreen"}),
                                  anna.Customers(), "");
  // The start in log mode got through the user's settings without a box to its window.
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        return HeldByAnotherProcess(anna.Data() / "Programmfenster.lock") &&
               ReadFile(anna.Data() / "RunLog.txt").find("BatchPDFOption = 1") != std::string::npos;
      },
      std::chrono::seconds(30)))
      << "the window never came up: " << ReadFile(anna.Data() / "RunLog.txt");
  // Without a display the refusal comes as text rather than as a box nobody here could close.
  const RunResult second = Run(anna, {}, kExitAlreadyOpen);
  EXPECT_NE(second.err.find("MF1692"), std::string::npos) << second.err;
  Run(bernd, {}, kExitNoDisplay);  // another user's start is not kept out
  kill(open, SIGTERM);
  waitpid(open, nullptr, 0);

  const auto searches = [](const User& user) {
    std::vector<std::string> terms;
    for (const HistoryRow& row : ReadHistory(user.Data() / "Historie.sqlite"))
      terms.push_back(row.at("Suche1").value_or(""));
    return terms;
  };
  EXPECT_EQ(searches(anna), std::vector<std::string>{"Wiktor Dragunow"});
  EXPECT_EQ(searches(bernd), std::vector<std::string>{"Hans Muster"});
  EXPECT_EQ(FilesBelow(top_ / "root"), before_);
}

// Root may write below the program folder, yet a packaged installation keeps root's files in root's
// own folders too.
TEST_F(UnpackedPackage, RootsRunsLeaveTheProgramFolderAlone) {
  const User root = MakeUser(0, "root-home");
  Run(root, {"/s", "Wiktor Dragunow;;;"}, kExitOutputMissing);
  EXPECT_TRUE(fs::exists(root.Data() / "Historie.sqlite"));
  EXPECT_EQ(FilesBelow(top_ / "root"), before_);
}

}  // namespace
}  // namespace vmk::e2e
