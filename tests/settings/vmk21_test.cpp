/*
 * Exercises the settings library the way a foreign caller would. The library is loaded from the
 * build, and each export is found by name and called through a cast function pointer.
 * VELDMARK_ROOT points at a fresh temporary directory, so every test starts with no settings key.
 * The values live in a SQLite registry file under config, which the tests also open directly
 * through Store() to check what was written or to plant values. The cases cover the absent key,
 * first-run defaults, parsing of stored values, proxy and mail settings, autostart, folders as
 * Windows-1252, the update description, the installation report, cross-process reads and agreement
 * with the preparation program.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "platform/shared_library.h"
#include "screening/search_state.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::settings {
namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;
using testing::ReadFile;
using testing::TempDir;
using text::Win1252;

// The key under the current user that the library's values are read from and written to; "\\"
// separates its path parts.
constexpr const char* kKey = "Software\\Brandell\\Veldmark";

// A throw-away installation root and the library loaded from the build, called by export name.
class Vmk21Test : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    // The root is set before the library is loaded and before any export is called.
    ASSERT_TRUE(library_.Load(VMK21_FILE)) << library_.Error();
  }
  void TearDown() override { unsetenv("VELDMARK_ROOT"); }

  // A missing export records a failure naming it and yields a null pointer, so export names must
  // match exactly.
  template <typename F>
  F* Export(const char* name) {
    void* address = library_.Symbol(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F*>(address);
  }
  // Copies the returned C string at once, since a returned string only stays valid until the next
  // call into the library.
  std::string Text(const char* name) { return Export<const char*()>(name)(); }
  int Number(const char* name) { return Export<int()>(name)(); }
  int SetText(const char* name, const char* value) { return Export<int(const char*)>(name)(value); }
  int SetNumber(const char* name, int value) { return Export<int(int)>(name)(value); }
  // Opens a fresh handle on every call, so each check sees what the library has stored by then.
  platform::Registry Store() const { return platform::Registry(root_ / "config" / "registry.sqlite"); }

  TempDir root_;
  platform::SharedLibrary library_;
};

TEST_F(Vmk21Test, BeforeTheKeyExistsReadsAreEmptyAndPlainWritesAreDropped) {
  for (const char* name : {"ReadPhonetik", "ReadSavePath", "ReadPerson6", "GetBatchPath", "ReadExtMailServer",
                           "ReadSelectedUSDisplayItems", "ReadLastUpdate"}) {
    EXPECT_EQ(Text(name), std::string()) << name;
  }
  for (const char* name : {"GetNurListenTreffer", "GetExtMailStatus", "GetLanguage", "GetProxyStorage",
                           "GetProxyStatus", "ReadAutoSequence"}) {
    EXPECT_EQ(Number(name), 0) << name;
  }
  // With no proxy stored, the proxy text reads "-1" rather than "".
  EXPECT_EQ(Text("GetProxyInfo"), "-1");
  EXPECT_EQ(SetText("WritePhonetik", "2"), 0);
  EXPECT_EQ(SetNumber("SetLanguage", 2), 0);
  EXPECT_EQ(SetNumber("SetAutostartSequence", 1), 0);
  EXPECT_EQ(Text("ReadPhonetik"), "");
  // None of the plain writes above created the key.
  EXPECT_FALSE(Store().KeyExists(RegistryRoot::CurrentUser, kKey));
}

TEST_F(Vmk21Test, TheThreeKeyCreatingExportsWork) {
  // The four arguments are stored as separate values; the first, third and fourth read back as the
  // EU, UK and US items.
  Export<int(const char*, const char*, const char*, const char*)>("WriteSelectedDisplayItems")("1", "01",
                                                                                               "001", "0001");
  EXPECT_EQ(Text("ReadSelectedEUDisplayItems"), "1");
  EXPECT_EQ(Text("ReadSelectedUKDisplayItems"), "001");
  EXPECT_EQ(Text("ReadSelectedUSDisplayItems"), "0001");
  EXPECT_EQ(Number("Startup"), 0);
  EXPECT_EQ(Text("ReadPhonetik"), "");  // the key existed, so no default was written
  // A server with a port is accepted and returns 1, and this call also creates the key when it is
  // missing.
  EXPECT_EQ(Export<int(const char*, const char*, const char*, const char*)>("ExtMail")("mail.example", "25",
                                                                                       "u", "p"),
            1);
  EXPECT_EQ(Text("ReadExtMailServer"), "mail.example");
}

TEST_F(Vmk21Test, StartupWritesTheFirstRunDefaultsOnceAndTheValuesRoundTrip) {
  EXPECT_EQ(Number("Startup"), 0);
  // The documents folder sits under the root, and the stored save path ends with "/".
  const std::string documents = (root_ / "documents" / "Veldmark Dokumente").string() + "/";
  EXPECT_TRUE(fs::is_directory(documents));
  EXPECT_EQ(Text("ReadSavePath"), documents);
  EXPECT_EQ(Text("ReadPhonetik"), "0");
  EXPECT_EQ(Text("ReadPDFAnzeige"), "1");
  EXPECT_EQ(Text("ReadSelectedEUDisplayItems"), std::string(29, '1'));
  EXPECT_EQ(Text("ReadSelectedUSDisplayItems"), std::string(33, '1'));
  EXPECT_EQ(Number("GetExtMailStatus"), 1);
  EXPECT_EQ(Number("GetLanguage"), 1);
  EXPECT_EQ(Number("ReadAutoSequence"), 3);  // written as "Autosequence": names ignore case

  SetText("WritePhonetik", "3");
  // The text is converted to Windows-1252 because ß has to reach the library in that encoding.
  SetText("WritePerson3", text::Win1252("Hauptstraße 1").c_str());
  SetNumber("SetNurListenTreffer", 5);
  // The number is stored as decimal text, not as a DWORD.
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, kKey, "Nur Listentreffer"), "5");
  EXPECT_EQ(Number("GetNurListenTreffer"), 5);
  SetText("SetBatchPDFOption", "1");
  EXPECT_EQ(Text("ReadAdressenNichtAbgleichen"), "") << "not a first-run value: absent means off";
  SetText("WriteAdressenNichtAbgleichen", "1");
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, kKey, "Adressen nicht abgleichen"), "1");
  EXPECT_EQ(Text("ReadAdressenNichtAbgleichen"), "1");
  EXPECT_EQ(Text("ReadStammdatenBehalten"), "") << "off unless chosen: the list search empties the store";
  SetText("WriteStammdatenBehalten", "1");
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, kKey, "Stammdaten behalten"), "1");
  EXPECT_EQ(Text("ReadStammdatenBehalten"), "1");
  // Planting "7x" shows that the status reads only the leading digits, giving 7.
  Store().WriteString(RegistryRoot::CurrentUser, kKey, "ExtMail", "7x");
  EXPECT_EQ(Number("GetExtMailStatus"), 7);

  Store().DeleteValue(RegistryRoot::CurrentUser, kKey, "PdfAnzeige");
  EXPECT_EQ(Number("Startup"), 0);  // an existing key is left alone, missing values stay missing
  EXPECT_EQ(Text("ReadPhonetik"), "3");
  EXPECT_EQ(Text("ReadPerson3"), text::Win1252("Hauptstraße 1"));
  // "PdfAnzeige" is the stored name behind ReadPDFAnzeige; once deleted it reads "" because
  // Startup does not refill an existing key.
  EXPECT_EQ(Text("ReadPDFAnzeige"), "");
  EXPECT_EQ(Text("GetBatchPDFOption"), "1");
}

// The similarity threshold is not a first-run value: whatever is stored that is no percentage from 50 to
// 100 reads as the default, so a settings file of an earlier version screens with the default.
TEST_F(Vmk21Test, SimilarityThresholdReadsAsTheDefaultUnlessStoredInRange) {
  const std::string kDefault = std::to_string(screening::kDefaultSimilarityThreshold);
  Number("Startup");
  EXPECT_EQ(Text("ReadAehnlichkeitsschwelle"), kDefault) << "missing";
  EXPECT_EQ(SetText("WriteAehnlichkeitsschwelle", "75"), 0);
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, kKey, "Aehnlichkeitsschwelle"), "75");
  EXPECT_EQ(Text("ReadAehnlichkeitsschwelle"), "75");
  // Only plain decimal text from 50 to 100 is taken as stored. Spaces, a sign, trailing letters
  // and a value too big for an int all fall back to the default.
  const std::pair<const char*, std::string> cases[] = {
      {"50", "50"},      {"100", "100"},   {"", kDefault},    {"49", kDefault},  {"101", kDefault},
      {"-60", kDefault}, {"9x", kDefault}, {" 90", kDefault}, {"90 ", kDefault}, {"99999999999", kDefault}};
  for (const auto& [stored, read] : cases) {
    // Each value is planted straight into the store, bypassing the write export's own checks.
    Store().WriteString(RegistryRoot::CurrentUser, kKey, "Aehnlichkeitsschwelle", stored);
    EXPECT_EQ(Text("ReadAehnlichkeitsschwelle"), read) << '"' << stored << '"';
  }
}

TEST_F(Vmk21Test, StringResultStaysValidUntilTheNextCall) {
  Number("Startup");
  const char* phonetic = Export<const char*()>("ReadPhonetik")();
  const std::string copy = phonetic;
  EXPECT_EQ(std::string(phonetic), "0");
  // A second string call is made after the copy is taken; the raw pointer is not read again,
  // because only the copy is guaranteed.
  Export<const char*()>("ReadSelectedEUDisplayItems")();
  EXPECT_EQ(copy, "0");
}

TEST_F(Vmk21Test, ProxySelectionStatusAndStorage) {
  Number("Startup");
  auto setProxy = Export<void(const char*, int)>("SetProxyInfo");
  // Proxy values of storage 0 are DWORDs under the system's internet settings key, not under kKey.
  const auto system = [&](const char* name) {
    return Store().ReadDword(RegistryRoot::CurrentUser, platform::kInternetSettingsKey, name);
  };

  setProxy("10.0.0.1:8080", 0);  // storage 0: the system's internet settings
  EXPECT_EQ(system("ProxyEnable"), 1u);
  EXPECT_EQ(Text("GetProxyInfo"), "10.0.0.1:8080");
  // Status 1 here comes from the system proxy being enabled.
  EXPECT_EQ(Number("GetProxyStatus"), 1);

  setProxy("192.168.1.2:3128", 1);                   // storage 1: the settings key; the system proxy stays
  EXPECT_EQ(Text("GetProxyInfo"), "10.0.0.1:8080");  // "ProxyStorage" still 0
  SetNumber("SetProxyStorage", 1);
  EXPECT_EQ(Text("GetProxyInfo"), "192.168.1.2:3128");

  setProxy("", 0);  // the system proxy off: the status falls back to the settings key
  EXPECT_EQ(system("ProxyEnable"), 0u);
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, platform::kInternetSettingsKey, "ProxyServer"), "");
  EXPECT_EQ(Number("GetProxyStatus"), 1);

  setProxy("", 1);
  EXPECT_EQ(Store().ReadDword(RegistryRoot::CurrentUser, kKey, "ProxyEnable"), 0u);
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, kKey, "ProxyServer"), "");
  // With both places cleared, the text falls back to "-1" and the status to 0.
  EXPECT_EQ(Text("GetProxyInfo"), "-1");
  EXPECT_EQ(Number("GetProxyStatus"), 0);
}

TEST_F(Vmk21Test, ExtMailEncodesThePasswordAndRemovesTheServerWithoutPort) {
  Number("Startup");
  auto extMail = Export<int(const char*, const char*, const char*, const char*)>("ExtMail");
  EXPECT_EQ(extMail("smtp.firma.de", "587", "meier", "abc"), 1);
  const std::string communication = std::string(kKey) + "\\Communication";
  // "abc" is "YWJj" in Base64: four characters, eight hex digits.
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, communication, "PW"), "59574A6A");
  EXPECT_EQ(Text("ReadExtMailPort"), "587");
  EXPECT_EQ(Text("ReadExtMailUser"), "meier");
  // An empty port makes ExtMail return 0 and delete the whole Communication subkey, not just one
  // value.
  EXPECT_EQ(extMail("smtp.firma.de", "", "meier", "abc"), 0);
  EXPECT_FALSE(Store().KeyExists(RegistryRoot::CurrentUser, communication));
  EXPECT_EQ(Text("ReadExtMailServer"), "");
  // Null arguments are taken like the empty port and also return 0.
  EXPECT_EQ(extMail(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(Vmk21Test, AutostartValuesAndTheLogOnEntry) {
  EXPECT_EQ(SetNumber("SetAutostartSequence", 2), 0);  // no key yet: not written
  Number("Startup");
  // The arguments are read back as activation, date-time and sequence, in that order.
  EXPECT_EQ(Export<int(int, int, int)>("AutostartActive")(1, 1796000000, 2), 0);
  EXPECT_EQ(Number("ReadAutoActivation"), 1);
  EXPECT_EQ(Number("ReadAutoDateTime"), 1796000000);
  EXPECT_EQ(Number("ReadAutoSequence"), 2);
  // MiniAutoStart changes only the activation; the stored date-time is kept.
  SetNumber("MiniAutoStart", 0);
  EXPECT_EQ(Number("ReadAutoActivation"), 0);
  EXPECT_EQ(Number("ReadAutoDateTime"), 1796000000);
  // Once the key exists, the same write that returned 0 before Startup returns 1 and is stored.
  EXPECT_EQ(SetNumber("SetAutostartSequence", 1), 1);
  EXPECT_EQ(Number("ReadAutoSequence"), 1);

  const auto entry = [&] {
    return Store().ReadString(RegistryRoot::CurrentUser, platform::kRunKey, "VMK2Autostart");
  };
  // Flag 1 writes the Run entry with a fixed path and any other flag removes it. Flag 2 clears the
  // entry, 1 afterwards restores it, and the repeated 0 removes an entry that is already gone.
  for (int flag : {1, 2, 1, 0, 0}) {
    SetNumber("SetAutostartRegistry", flag);
    EXPECT_EQ(entry(), flag == 1 ? "C:\\Veldmark\\VMK2_Autostart.exe" : "") << flag;
  }
}

TEST_F(Vmk21Test, FoldersComputerNameAndWhitelistReset) {
  auto readPath = Export<const char*(int)>("ReadPath");
  auto sysPath = Export<const char*(int)>("GetSysPath");
  const std::string dataDirectory = (root_ / "appdata").string() + "/{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}/";
  // Folder 35 is the data directory: the appdata folder under the root plus a fixed subfolder,
  // ending in "/".
  EXPECT_EQ(std::string(readPath(35)), dataDirectory);
  EXPECT_EQ(Text("ReadDataDirectory"), dataDirectory);
  // GetSysPath gives the plain system folder for the same number, without the subfolder.
  EXPECT_EQ(std::string(sysPath(35)), (root_ / "appdata").string() + "/");
  EXPECT_EQ(std::string(readPath(5)), std::string(sysPath(5)));
  // An unknown folder number gives "" rather than failing.
  EXPECT_EQ(std::string(sysPath(9999)), "");
  // The application path is the folder of the running test executable, since the library runs
  // inside it.
  EXPECT_EQ(Text("GetApplicationPath"), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(Text("GetPCName"), host);

  fs::create_directories(dataDirectory);
  testing::WriteFile(fs::path(dataDirectory) / "WL.dat", "GmbH\r\n");
  // DelWhiteList deletes WL.dat in the data directory and returns 0.
  EXPECT_EQ(Number("DelWhiteList"), 0);
  EXPECT_FALSE(fs::exists(fs::path(dataDirectory) / "WL.dat"));
  // Calling it again with the file already gone still returns 0.
  EXPECT_EQ(Number("DelWhiteList"), 0);
}

// Folders come back as Windows-1252 text like every other result, and the first-run save path is stored
// so; a folder whose name that text cannot hold comes back as "" and is not stored, never mangled.
TEST_F(Vmk21Test, FolderTextsAreWindows1252AndAFolderTheyCannotNameIsEmpty) {
  struct Case {
    const char* folder;
    bool storable;
  };
  // Ł and ź have no Windows-1252 code, so the second root cannot be expressed as result text.
  for (const Case& c : {Case{"Prüfung äöü ß é", true}, Case{"Łódź", false}}) {
    SCOPED_TRACE(c.folder);
    const fs::path root = root_ / c.folder;
    // Each case moves the root to a folder with that name; TearDown clears the variable
    // afterwards.
    setenv("VELDMARK_ROOT", root.c_str(), 1);
    const std::string data = (root / "appdata").string() + "/{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}/";
    const std::string documents = (root / "documents" / "Veldmark Dokumente").string() + "/";
    EXPECT_EQ(Number("Startup"), 0);
    EXPECT_EQ(std::string(Export<const char*(int)>("ReadPath")(35)), c.storable ? Win1252(data) : "");
    EXPECT_EQ(Text("ReadDataDirectory"), c.storable ? Win1252(data) : "");
    EXPECT_EQ(Text("ReadSavePath"), c.storable ? Win1252(documents) : "");
    EXPECT_TRUE(fs::is_directory(documents)) << "the folder itself is made all the same";
  }
}

TEST_F(Vmk21Test, VersionEntriesOfTheUpdateDescription) {
  // Without update.dat, PUPD returns -1 and the info text is "".
  EXPECT_EQ(Number("PUPD"), -1);
  EXPECT_EQ(Text("ReadUpdateInfo"), "");
  const fs::path dataDirectory = root_ / "appdata" / "{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}";
  fs::create_directories(dataDirectory);
  testing::WriteFile(dataDirectory / "update.dat",
                     "[Date]\r\nEUK2=1\r\n[version]\r\n kesto2 = 21080\r\nKE2UInfo = Neue Listen\r\n");
  EXPECT_EQ(Number("PUPD"), 21080);
  EXPECT_EQ(Text("ReadUpdateInfo"), "Neue Listen");
}

TEST_F(Vmk21Test, CheckInstallationReportsWhatItFound) {
  const fs::path previous = fs::current_path();
  fs::create_directories(root_ / "work");
  // The report is written to the working directory, so the test works in a folder of its own.
  fs::current_path(root_ / "work");
  Number("CheckInstallation");
  const std::string dataDirectory = (root_ / "appdata").string() + "/{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}/";
  // Before Startup the key is missing: Reg20 reads 0 and the data directory is listed as an MD
  // line. After Startup, Reg20 reads 1 and no MD line is written.
  EXPECT_EQ(ReadFile("VMK_Installation_Check.txt"), "Arbeitsverzeichnis =" + (root_ / "work").string() +
                                                        "\r\nReg20 =0\r\nMD =" + dataDirectory + "\r\n");
  Number("Startup");
  Number("CheckInstallation");
  EXPECT_EQ(ReadFile("VMK_Installation_Check.txt"),
            "Arbeitsverzeichnis =" + (root_ / "work").string() + "\r\nReg20 =1\r\n");
  // EXPECT failures do not abort, so the working directory is always restored here.
  fs::current_path(previous);
}

TEST_F(Vmk21Test, AValueWrittenByOneProcessIsReadAtOnceByAnother) {
  Number("Startup");
  // The child writes through the library it inherited, already loaded, with the same root.
  const pid_t child = fork();
  if (child == 0) {
    SetText("WritePhonetik", "2");
    // _exit leaves the child without running the test framework's exit handlers in a second
    // process.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The parent has no fresh handle on the library, so this read must come from the store, not a
  // value held in memory.
  EXPECT_EQ(Text("ReadPhonetik"), "2");
}

// The preparation program and the library's first-run code leave the same settings behind.
TEST(Vmkprep, WritesTheSameSettingsAsStartupAndRepairsFoldersOnly) {
  // Each value is dumped both as a string and as a DWORD, so a value stored with the other type
  // also shows as a difference. The save path is compared after removing the root prefix, because
  // the two roots differ.
  const auto settingsOf = [](const fs::path& root) {
    const platform::Registry store(root / "config" / "registry.sqlite");
    std::string dump;
    for (const char* name :
         {"BoEShow",     "e-mail",       "EUShow",     "Firma",     "Firma Zusatz", "Ort",
          "PdfAnzeige",  "Phonetik",     "PLZ",        "Strasse",   "UNShow",       "USShow",
          "White List",  "CSV Export",   "ExtMail",    "Autostart", "Autosequence", "Language",
          "ProxyEnable", "ProxyStorage", "TagesUpdate"}) {
      dump += std::string(name) + "=" + store.ReadString(RegistryRoot::CurrentUser, kKey, name) + "/" +
              std::to_string(store.ReadDword(RegistryRoot::CurrentUser, kKey, name)) + ";";
    }
    return dump +
           store.ReadString(RegistryRoot::CurrentUser, kKey, "Speicherpfad").substr(root.string().size());
  };
  TempDir byLibrary, byPrep;
  setenv("VELDMARK_ROOT", byLibrary.path().c_str(), 1);
  platform::SharedLibrary library;
  ASSERT_TRUE(library.Load(VMK21_FILE));
  // Startup is called through the raw symbol because this test has no fixture.
  reinterpret_cast<int (*)()>(library.Symbol("Startup"))();
  setenv("VELDMARK_ROOT", byPrep.path().c_str(), 1);
  // The preparation program inherits VELDMARK_ROOT through std::system, so it writes under byPrep.
  ASSERT_EQ(std::system(VMKPREP_FILE), 0);
  EXPECT_EQ(settingsOf(byPrep.path()), settingsOf(byLibrary.path()));
  EXPECT_TRUE(fs::is_directory(byPrep / "appdata" / "{3A91F2C4-58D0-4E7B-9C16-2F4B8E07D5A3}"));

  // A second run repairs a missing folder and changes no setting.
  const platform::Registry store(byPrep / "config" / "registry.sqlite");
  // A changed value and a deleted value must both survive the second run, showing that it leaves
  // existing settings as they are.
  store.WriteString(RegistryRoot::CurrentUser, kKey, "Phonetik", "2");
  store.DeleteValue(RegistryRoot::CurrentUser, kKey, "PdfAnzeige");
  fs::remove_all(byPrep / "documents");
  ASSERT_EQ(std::system(VMKPREP_FILE), 0);
  EXPECT_TRUE(fs::is_directory(byPrep / "documents" / "Veldmark Dokumente"));
  EXPECT_EQ(store.ReadString(RegistryRoot::CurrentUser, kKey, "Phonetik"), "2");
  EXPECT_EQ(store.ReadString(RegistryRoot::CurrentUser, kKey, "PdfAnzeige"), "");
  // Without a fixture, the variable is cleared by hand so that later tests do not inherit it.
  unsetenv("VELDMARK_ROOT");
}

}  // namespace
}  // namespace vmk::settings
