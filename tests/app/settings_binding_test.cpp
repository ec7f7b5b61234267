/*
 * Checks that SettingsBinding reaches the settings library found in a program directory and calls
 * its exports by name, both inside nested Group scopes and outside any. It also checks that a
 * folder without the library yields zero or empty results plus an error naming the library. Each
 * test points VELDMARK_ROOT at a fresh temporary folder and clears it afterwards.
 */
#include "app/settings_binding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/folders.h"
#include "support/test_support.h"

namespace vmk::app {
namespace {

// The test programs are built beside VMK21.so, so their program directory holds the library.
class SettingsBindingTest : public ::testing::Test {
 protected:
  // The last argument 1 overwrites any value already set in the environment.
  void SetUp() override { setenv("VELDMARK_ROOT", root_.path().c_str(), 1); }
  void TearDown() override { unsetenv("VELDMARK_ROOT"); }
  testing::TempDir root_;
};

TEST_F(SettingsBindingTest, CallsTheExportsByNameWithAndWithoutAGroup) {
  SettingsBinding settings(platform::ProgramDirectory());
  {
    SettingsBinding::Group startup(settings);
    EXPECT_EQ(settings.Startup(), 0);
    EXPECT_EQ(settings.ReadPath(35), platform::DataDirectory());
    {
      // A Group is opened inside another, and calls keep working after the inner one ends.
      SettingsBinding::Group inner(settings);
      EXPECT_EQ(settings.ReadPhonetik(), "0");
    }
    EXPECT_EQ(settings.ReadSelectedUNDisplayItems(), std::string(20, '1'));
  }
  settings.WritePhonetik("2");
  settings.WritePerson(5, "Berlin");
  settings.WriteAehnlichkeitsschwelle("70");
  settings.SetProxyInfo("10.1.2.3:80", 1);
  settings.SetProxyStorage(1);
  settings.WriteSelectedDisplayItems("1", "0", "1", "0");
  // ExtMail returns 1 here, and reading the server back below shows that it was stored.
  EXPECT_EQ(settings.ExtMail("smtp.local", "25", "u", "pw"), 1);
  EXPECT_EQ(settings.ReadPhonetik(), "2");
  EXPECT_EQ(settings.ReadPerson(5), "Berlin");
  EXPECT_EQ(settings.ReadAehnlichkeitsschwelle(), "70");
  EXPECT_EQ(settings.GetProxyInfo(), "10.1.2.3:80");
  EXPECT_EQ(settings.ReadSelectedUKDisplayItems(), "1");
  EXPECT_EQ(settings.ReadExtMailServer(), "smtp.local");
  EXPECT_FALSE(settings.Failed()) << settings.Error();
}

TEST_F(SettingsBindingTest, MissingLibraryGivesEmptyResultsAndSaysWhy) {
  // root_ holds no library, so loading fails from the start.
  SettingsBinding settings(root_.path());
  EXPECT_EQ(settings.Startup(), 0);
  EXPECT_EQ(settings.ReadSavePath(), "");
  EXPECT_TRUE(settings.Failed());
  EXPECT_NE(settings.Error().find("VMK21.so"), std::string::npos) << settings.Error();
  // A Group can still be opened on a failed binding, and calls made through it still return zero.
  SettingsBinding::Group group(settings);
  EXPECT_EQ(settings.GetLanguage(), 0);
}

}  // namespace
}  // namespace vmk::app
