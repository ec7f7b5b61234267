/*
 * Checks where the platform layer puts the program's folders. With VELDMARK_ROOT set, every
 * special folder, the config folder and the data directory lie below that root. Without it, they
 * follow the XDG variables, HOME and user-dirs.dirs. The fixture points HOME and both XDG
 * variables into a temporary folder, clears VELDMARK_ROOT, and restores all four afterwards, so
 * each test sees only its own environment. Further tests cover when a program folder counts as
 * shared, entering the user's files folder, and the location of the running executable.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace vmk::platform {
namespace {

namespace fs = std::filesystem;

// Gives every test its own home and XDG folders and puts the caller's environment back afterwards.
class FoldersTest : public ::testing::Test {
 protected:
  // The four variables the tests change; saved_ holds their earlier values at the same indices, so
  // the order here and in saved_ must agree.
  static constexpr std::array<const char*, 4> kVariables{"VELDMARK_ROOT", "HOME", "XDG_CONFIG_HOME",
                                                         "XDG_DATA_HOME"};

  void SetUp() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      // An unset variable leaves its slot empty, and TearDown then unsets it instead of setting it
      // to an empty value.
      if (const char* value = getenv(kVariables[i])) saved_[i] = value;
    }
    Set("HOME", home_);
    Set("XDG_CONFIG_HOME", config_);
    Set("XDG_DATA_HOME", data_);
    // Cleared so that tests without a root see the XDG places; tests that need a root set it
    // themselves.
    unsetenv("VELDMARK_ROOT");
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      // Each variable gets back its saved value, or is removed again if it was unset before SetUp.
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  // An overwrite flag of 1 replaces any value already set.
  static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  vmk::testing::TempDir dir_;
  // These are built from dir_, which is declared earlier and so is initialised first; the paths
  // need not exist, and some tests check that they are never created.
  std::string home_ = (dir_ / "home").string();
  std::string config_ = (dir_ / "cfg").string();
  std::string data_ = (dir_ / "data").string();
  std::array<std::optional<std::string>, 4> saved_;
};

// Numbers other than the five folder constants the tests use; each must give an empty string, with
// or without a root.
constexpr int kUnknownFolders[] = {-1, 0, 1, 4, 6, 27, 29, 34, 36, 45, 47, 999};

TEST_F(FoldersTest, WithARootEveryPlaceLiesBelowIt) {
  const std::string root = (dir_ / "root").string();
  // A root with and without a trailing slash must give the same folders, each ending in a single
  // slash: "R/" and "R" both give "R/config/" for kFolderAppData.
  for (const std::string& value : {root, root + "/"}) {
    SCOPED_TRACE(value);
    Set("VELDMARK_ROOT", value);
    const struct {
      int number;
      std::string folder;
    } cases[] = {{kFolderCommonAppData, root + "/appdata/"},
                 {kFolderLocalAppData, root + "/appdata/"},
                 {kFolderAppData, root + "/config/"},
                 {kFolderCommonDocuments, root + "/documents/"},
                 {kFolderPersonalDocuments, root + "/documents/"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.number);
      EXPECT_EQ(SpecialFolder(c.number), c.folder);
    }
    // Unknown numbers stay empty even with a root, rather than falling back to a folder below it.
    for (int number : kUnknownFolders) EXPECT_EQ(SpecialFolder(number), "") << number;
    EXPECT_EQ(ConfigFolder(), root + "/config/");
    // The data directory is the appdata folder with kDataDirectoryName and a slash appended.
    EXPECT_EQ(DataDirectory(), root + "/appdata/" + kDataDirectoryName + "/");
  }
  // Asking only computes strings, so the root folder must still not exist after every call above.
  EXPECT_FALSE(fs::exists(root)) << "asking creates nothing";
}

TEST_F(FoldersTest, WithoutARootTheXdgPlacesOfTheUser) {
  // An empty VELDMARK_ROOT must behave exactly like an unset one.
  for (bool emptyRoot : {false, true}) {
    SCOPED_TRACE(emptyRoot);
    if (emptyRoot) Set("VELDMARK_ROOT", "");
    EXPECT_EQ(ConfigFolder(), config_ + "/veldmark/");
    // kFolderAppData is the XDG config folder itself, while ConfigFolder adds veldmark to it; both
    // app data kinds share the per-user data folder.
    EXPECT_EQ(SpecialFolder(kFolderAppData), config_ + "/");
    EXPECT_EQ(SpecialFolder(kFolderCommonAppData), data_ + "/veldmark/");
    EXPECT_EQ(SpecialFolder(kFolderLocalAppData), data_ + "/veldmark/");
    EXPECT_EQ(SpecialFolder(kFolderCommonDocuments), home_ + "/Documents/");
    EXPECT_EQ(SpecialFolder(kFolderPersonalDocuments), home_ + "/Documents/");
    EXPECT_EQ(DataDirectory(), data_ + "/veldmark/" + kDataDirectoryName + "/");
    for (int number : kUnknownFolders) EXPECT_EQ(SpecialFolder(number), "") << number;
  }
  EXPECT_FALSE(fs::exists(config_));
  EXPECT_FALSE(fs::exists(data_));
}

TEST_F(FoldersTest, UnsetOrRelativeXdgVariablesFallBackToTheHomeFolder) {
  unsetenv("XDG_CONFIG_HOME");
  // An XDG variable that is unset or not absolute is ignored, and the default below HOME is used,
  // so "relative/data" gives HOME/.local/share.
  Set("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(ConfigFolder(), home_ + "/.config/veldmark/");
  EXPECT_EQ(SpecialFolder(kFolderAppData), home_ + "/.config/");
  EXPECT_EQ(SpecialFolder(kFolderCommonAppData), home_ + "/.local/share/veldmark/");
}

TEST_F(FoldersTest, DocumentsFolderComesFromUserDirs) {
  struct Case {
    std::string dirs, documents;
  };
  // Lines are read like shell assignments. $HOME is replaced only when a slash or the end follows,
  // so "$HOMEWORK" is not replaced. Escaped quotes are kept, leading blanks and a CR are ignored,
  // and the last assignment wins. A relative path, a longer variable name, a commented line or an
  // empty file all fall back to HOME/Documents, and a missing trailing slash is added.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home_ + "/Dokumente/"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOCUMENTS_DIR=\"/srv/shared docs/\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/srv/shared docs/"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/Eigene \\\"Dateien\\\"\"\r\n", home_ + "/Eigene \"Dateien\"/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DOCUMENTS_DIR=\"$HOME/New\"\n", home_ + "/New/"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home_ + "/"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home_ + "/Documents/"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/docs\"\n", home_ + "/Documents/"},
      {"XDG_DOCUMENTS_DIRS=\"/elsewhere\"\n#XDG_DOCUMENTS_DIR=\"/commented\"\n", home_ + "/Documents/"},
      {"", home_ + "/Documents/"},
  };
  // The file lives in XDG_CONFIG_HOME, which must exist before writing; each case overwrites it,
  // so nothing carries over between cases.
  fs::create_directories(config_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirs);
    vmk::testing::WriteFile(fs::path(config_) / "user-dirs.dirs", c.dirs);
    EXPECT_EQ(SpecialFolder(kFolderCommonDocuments), c.documents);
    EXPECT_EQ(SpecialFolder(kFolderPersonalDocuments), c.documents);
  }
}

// An existing folder without the mark is not shared. The kSharedInstallationMark file makes it
// shared, and a folder that does not exist counts as shared as well.
TEST_F(FoldersTest, AProgramFolderIsSharedWhenMarkedOrNotWritable) {
  const fs::path program = dir_ / "programm";
  fs::create_directories(program);
  EXPECT_FALSE(ProgramFolderIsShared(program.string()));
  vmk::testing::WriteFile(program / kSharedInstallationMark, "");
  EXPECT_TRUE(ProgramFolderIsShared(program.string()));
  EXPECT_TRUE(ProgramFolderIsShared((dir_ / "fehlt").string()));
}

// The user's folder is made (the user's alone) and entered; a relative root keeps naming the folder it
// named before the working directory changed.
TEST_F(FoldersTest, TheUsersFolderBecomesTheWorkingDirectory) {
  // Each case changes the working directory, and the old one is restored at the end so later tests
  // start where they did.
  const fs::path before = fs::current_path();
  struct Case {
    const char* root;
    fs::path folder;
  };
  // Without a root, the folder is XDG_DATA_HOME/veldmark/; the relative root "Wurzel Ä" resolves
  // against dir_, the working directory at the call, with appdata/ appended.
  const Case cases[] = {
      {nullptr, fs::path(data_) / "veldmark/"},
      {"Wurzel Ä", dir_ / "Wurzel Ä" / "appdata/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::current_path(dir_.path());
    if (c.root != nullptr) Set("VELDMARK_ROOT", c.root);
    EXPECT_EQ(EnterUserFilesFolder(), c.folder.string());
    // The returned folder ends in a slash, so its parent_path is the folder itself, which must now
    // be the working directory.
    EXPECT_EQ(fs::current_path(), fs::path(c.folder).parent_path());
    // The folder is created with owner read, write and execute only, leaving no rights for group
    // or others.
    EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
    // After the working directory has moved into the folder, resolving "Wurzel Ä" afresh would
    // name a different place, yet UserFilesFolder must still return the same path.
    EXPECT_EQ(UserFilesFolder(), c.folder.string()) << "the root no longer names the same folder";
  }
  fs::current_path(before);
}

// The folder is absolute with a trailing slash, and ProgramFile is exactly that folder plus the
// test binary's name, test_platform.
TEST(ProgramFolders, AreThoseOfTheTestExecutable) {
  const std::string file = ProgramFile();
  const std::string folder = ProgramDirectory();
  ASSERT_TRUE(folder.starts_with("/")) << folder;
  ASSERT_TRUE(folder.ends_with("/")) << folder;
  EXPECT_EQ(fs::path(file).filename(), "test_platform");
  EXPECT_EQ(folder + "test_platform", file);
  EXPECT_TRUE(fs::is_regular_file(folder + "test_platform"));
}

}  // namespace
}  // namespace vmk::platform
