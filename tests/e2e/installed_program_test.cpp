// End-to-end runs of the installed program: every test gets its own copy of the installation folder and
// its own VELDMARK_ROOT, prepares it with vmkprep, and runs veldmark as a user or a scheduler would,
// judging the run by its exit code, its stderr and the files it leaves behind.
#include <sqlite3.h>

#include <algorithm>
#include <regex>

#include "e2e/installation_fixture.h"
#include "lists/master_store.h"
#include "log/run_log.h"

namespace vmk::e2e {
namespace {

// ---------------------------------------------------------------- single-search batch "/s"

using SingleSearchBatch = InstalledProgramTest;

// One installation for all cases, so the cases also show that each run replaces the result file and
// appends its start time, result line and end time to the batch log.
TEST_F(SingleSearchBatch, ResultLineFollowsTheBatchPdfOptionAndTheHits) {
  // Each case gives the "/s" argument, the batch option that PresetBatch stores, whether a PDF
  // report must appear, and the hit flag expected both as the result line's fourth field and in
  // the history column Treffer1.
  struct Case {
    const char* terms;
    const char* option;
    bool pdf;
    const char* hitFlag;
  };
  // With option "2" a report appears whether or not the term hits; with "1" it appears only on a
  // hit (Dragunov yes, Niemand no); with "0" or an empty option no report appears.
  const Case cases[] = {
      {"Dragunov;;;", "2", true, "1"}, {"Niemand;;;", "2", true, "0"},   {"Dragunov;;;", "1", true, "1"},
      {"Niemand;;;", "1", false, "0"}, {"Dragunov;;;", "0", false, "1"}, {"Dragunov;;;", "", false, "1"},
  };
  // Counts the runs made so far on the shared installation, because the batch log and the history
  // keep every earlier case; after the third case, for example, the batch log must hold nine
  // lines.
  std::size_t runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.terms) + " with option \"" + c.option + "\"");
    PresetBatch(c.option);
    // Reports pile up across the cases, so the count is taken before the run and must grow by one
    // only when the case expects a PDF.
    const std::size_t reportsBefore = PdfReports().size();
    // The two wall-clock readings bracket the run, so the history's Datum value must fall between
    // them.
    const long long before = NowWallSeconds();
    const RunResult run = Veldmark({"/s", c.terms});
    const long long after = NowWallSeconds();
    ++runs;
    // An empty stderr means the run showed no message box.
    EXPECT_EQ(run.err, "");

    const std::string line = ReadFile(ResultFile());
    // The size assertion stops the case before the fields are indexed below if the line does not
    // split into four parts.
    const std::vector<std::string> fields = Fields(line, 4);
    ASSERT_EQ(fields.size(), 4u) << line;
    EXPECT_EQ(fields[0], "0") << "no update was due";
    EXPECT_EQ(fields[1], "0");
    EXPECT_EQ(fields[3], c.hitFlag);
    // The report count is compared with the snapshot taken before this run, not with zero.
    EXPECT_EQ(PdfReports().size(), reportsBefore + (c.pdf ? 1 : 0));
    if (c.pdf) {
      // A produced report must lie in the save folder, and its path is read back to check that the
      // file starts with the PDF signature.
      EXPECT_TRUE(fields[2].starts_with(SaveFolder())) << fields[2];
      EXPECT_EQ(ReadFile(fields[2]).substr(0, 5), "%PDF-");
    } else {
      // Without a report, the third field holds kNoPdf.
      EXPECT_EQ(fields[2], kNoPdf);
    }

    // Each run adds three lines to the batch log: a clock time, the result line and a second clock
    // time.
    const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
    ASSERT_EQ(batchLog.size(), 3 * runs);
    // The newest run occupies the last three lines; on the second run these are indices 3, 4 and
    // 5.
    EXPECT_TRUE(IsClockTime(batchLog[3 * runs - 3])) << batchLog[3 * runs - 3];
    // The logged result line must match the result file byte for byte.
    EXPECT_EQ(batchLog[3 * runs - 2], line);
    EXPECT_TRUE(IsClockTime(batchLog[3 * runs - 1])) << batchLog[3 * runs - 1];

    // Each run, hit or not, adds exactly one history row, so the size equals the run count.
    const std::vector<HistoryRow> history = History();
    ASSERT_EQ(history.size(), runs);
    const HistoryRow& row = history.back();
    // Suche1 is the first term of the argument, for example "Dragunov" from "Dragunov;;;".
    EXPECT_EQ(row.at("Suche1"), Fields(c.terms, 2)[0]);
    EXPECT_EQ(row.at("Treffer1"), c.hitFlag);
    EXPECT_EQ(row.at("Treffer2"), "0");
    // Only the first and the fourth list dates are checked; both come from kListDates behind the
    // fixed label.
    EXPECT_EQ(row.at("Listendatum1"), "Datenbank vom   : " + kListDates[0]);
    EXPECT_EQ(row.at("Listendatum4"), "Datenbank vom   : " + kListDates[3]);
    // PDFLink must hold the report path when a report was written and must be empty otherwise.
    EXPECT_EQ(row.at("PDFLink"), c.pdf ? fields[2] : "");
    // value_or("0") turns a missing Datum into 0, so the range check below fails instead of stoll
    // throwing.
    const long long datum = std::stoll(row.at("Datum").value_or("0"));
    EXPECT_GE(datum, before);
    EXPECT_LE(datum, after);
  }
  // Checked once after every case: without "/l" no run log is created.
  EXPECT_FALSE(fs::exists(WorkFile("RunLog.txt"))) << "no log mode without /l";
}

TEST_F(SingleSearchBatch, RejectedTermsEndWithoutEndTimeHistoryOrPdf) {
  struct Case {
    // argument is passed after "/s", cleaned is the form recorded in Parameter.txt, and reason is
    // the third field of the result line.
    std::string argument, cleaned, reason;
  };
  // The first case has its quotes stripped ("X;\"Dragunov\";;" becomes "X;Dragunov;;") and is
  // refused because its first term "X" is too short.
  const Case cases[] = {
      {"X;\"Dragunov\";;", "X;Dragunov;;", kTooShort},
      {"Dragunov", "Dragunov", kNoTerm},  // no ";": all four terms stay empty
  };
  // Option "2" would write a report on every search, so an empty report folder afterwards shows
  // that a refused argument stops the run before any report.
  PresetBatch("2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // The batch log is removed before each case so that it holds only this run's lines.
    fs::remove(WorkFile("EBatchLog.txt"));
    // The second argument is the exit code the run must end with.
    const RunResult run = Veldmark({"/s", c.argument}, kExitTermsRefused);
    EXPECT_EQ(run.err, "");
    // A refused argument puts -1 in the second and fourth fields and the reason in the third.
    const std::string line = "0;-1;" + c.reason + ";-1";
    EXPECT_EQ(ReadFile(ResultFile()), line);
    const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
    // Only two lines: the start time and the result line, with no closing time.
    ASSERT_EQ(batchLog.size(), 2u);
    EXPECT_TRUE(IsClockTime(batchLog[0])) << batchLog[0];
    EXPECT_EQ(batchLog[1], line);
    // Parameter.txt records the switch, the raw argument and its cleaned form, each line ended by
    // CRLF.
    EXPECT_EQ(ReadFile(WorkFile("Parameter.txt")),
              "/s\r\n" + c.argument + "\r\n** bereinigt **: " + c.cleaned + "\r\n");
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(PdfReports().empty());
  }
}

TEST_F(SingleSearchBatch, ArgumentIsSplitIntoFourTermsAndRecordedAsWindows1252) {
  struct Case {
    std::string argument;
    std::array<std::string, 4> terms;
  };
  // The first three terms each end at a ";" and the fourth takes the rest, so "Dd;Ee" stays whole;
  // a piece with no ";" after it before the fourth place is dropped, so "Aa;Bb" keeps only "Aa".
  // Spaces around terms are trimmed.
  const Case cases[] = {
      {"Aa;Bb;Cc;Dd", {"Aa", "Bb", "Cc", "Dd"}},
      {"Aa;Bb;Cc;Dd;Ee", {"Aa", "Bb", "Cc", "Dd;Ee"}},
      {"Aa;Bb", {"Aa", "", "", ""}},
      {"Aa;Bb;Cc", {"Aa", "Bb", "", ""}},
      {" Aa ;  Bb;;", {"Aa", "Bb", "", ""}},
      {"Müller;Straße;;", {Win1252("Müller"), Win1252("Straße"), "", ""}},
  };
  // Option "0" writes no report, so these cases check only the splitting and the recorded text.
  PresetBatch("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Veldmark({"/s", c.argument});
    // The program stores the argument as Windows-1252, so the expected Parameter.txt text is
    // converted too; none of these arguments has quotes, so the cleaned form equals the received
    // one.
    const std::string received = text::Utf8ToCp1252(c.argument);
    EXPECT_EQ(ReadFile(WorkFile("Parameter.txt")),
              "/s\r\n" + received + "\r\n** bereinigt **: " + received + "\r\n");
    const std::vector<HistoryRow> history = History();
    // History keeps the rows of earlier cases; back() is the row of this run.
    ASSERT_FALSE(history.empty());
    const HistoryRow& row = history.back();
    EXPECT_EQ(row.at("Suche1"), c.terms[0]);
    EXPECT_EQ(row.at("Suche2"), c.terms[1]);
    EXPECT_EQ(row.at("Suche3"), c.terms[2]);
    EXPECT_EQ(row.at("Suche4"), c.terms[3]);
  }
}

TEST_F(SingleSearchBatch, UnwritableBatchPathIsReportedAndStillLeavesTheResultInTheBatchLog) {
  PresetBatch("0");
  // A regular file sits where the batch folder should be, so writing the result file inside it
  // fails.
  WriteFile(root_ / "kein-ordner", "a file where the batch folder should be");
  // The setting ends in "/", and the error message shows it joined directly with "Ergebnis.txt".
  SetSetting("Batch Pfad", (root_ / "kein-ordner").string() + "/");
  const RunResult run = Veldmark({"/s", "Dragunov;;;"}, kExitOutputMissing);
  const std::string box = "[FEHLER] Die Ergebnisdatei konnte nicht geschrieben werden: | " +
                          (root_ / "kein-ordner").string() + "/Ergebnis.txt | MF1501";
  // The failure is shown as one message box on stderr, followed by a newline.
  EXPECT_EQ(run.err, box + "\n");
  const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  // The box is logged between the start time and the result line, so the log grows to four lines.
  ASSERT_EQ(batchLog.size(), 4u);
  EXPECT_EQ(batchLog[1], box);
  // The search itself succeeded: no update, a hit and no report.
  EXPECT_EQ(batchLog[2], "0;0;" + kNoPdf + ";1");
  EXPECT_FALSE(fs::exists(ResultFile()));
  // The search is still recorded in the history although the result file is missing.
  EXPECT_EQ(History().size(), 1u);
}

// ---------------------------------------------------------------- the eight-hour rule

class DatabaseUpdateAtStart : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    // The server announces the installed dates: an update that runs finds nothing to download.
    server_.Serve("/kepdata/download.me", {.body = DescriptionOf(kListDates)});
  }

  // The server's request list grows over the whole test, so only the paths requested after the
  // count taken before this start are returned.
  std::vector<std::string> PathsRequestedBy(const std::vector<std::string>& arguments) {
    const std::size_t before = server_.RequestedPaths().size();
    Interactive(arguments);
    const std::vector<std::string> paths = server_.RequestedPaths();
    // The cast turns the unsigned count into an iterator offset.
    return {paths.begin() + static_cast<std::ptrdiff_t>(before), paths.end()};
  }
};

// Helper for checking whether the update server was asked for a given path.
bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The program takes its own "now" some hundred milliseconds after the test has taken its own, so an
// age of exactly 28 800 s cannot be set from outside; the not-due case keeps five seconds of margin.
TEST_F(DatabaseUpdateAtStart, RunsWhenTheLastUpdateIsMoreThanEightHoursAgo) {
  struct Case {
    const char* name;
    std::optional<long long> age;
    bool due;
  };
  const Case cases[] = {
      {"eight hours less five seconds", kEightHours - 5, false},
      {"eight hours and one second", kEightHours + 1, true},
      {"never updated", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long long before = NowWallSeconds();
    if (c.age) {
      // TagesUpdate holds the wall-clock second of the last update, so subtracting the age sets
      // when the last update happened.
      SetSetting("TagesUpdate", std::to_string(before - *c.age));
    } else {
      // Deleting the value stands for an installation that has never updated.
      Store().DeleteValue(RegistryRoot::CurrentUser, settings::SettingsKey(), "TagesUpdate");
    }
    // Kept so that the not-due case can show the value was left untouched.
    const std::string stored = ReadSetting("TagesUpdate");
    const std::vector<std::string> paths = PathsRequestedBy({});
    const long long after = NowWallSeconds();
    EXPECT_EQ(Contains(paths, "/kepdata/download.me"), c.due);
    if (c.due) {
      // The "0" prefix makes an empty value parse as 0, so the range check fails instead of stoll
      // throwing.
      const long long rewritten = std::stoll("0" + ReadSetting("TagesUpdate"));
      EXPECT_GE(rewritten, before);
      EXPECT_LE(rewritten, after);
    } else {
      EXPECT_EQ(ReadSetting("TagesUpdate"), stored);
    }
  }
}

// "/dbupdate" downloads even 60 s after the last update and leaves TagesUpdate at its old value.
TEST_F(DatabaseUpdateAtStart, DbUpdateRunsTheUpdateWhenNotDueAndKeepsTheLastUpdateTime) {
  const std::string stored = std::to_string(NowWallSeconds() - 60);
  SetSetting("TagesUpdate", stored);
  EXPECT_TRUE(Contains(PathsRequestedBy({"/dbupdate"}), "/kepdata/download.me"));
  EXPECT_EQ(ReadSetting("TagesUpdate"), stored);
}

// ---------------------------------------------------------------- command line

using CommandLine = InstalledProgramTest;

TEST_F(CommandLine, LogModeStartsTheRunLogWithTheRegistryGroupWithoutTimePrefix) {
  // A one-line list file for the "/b" case.
  WriteFile(root_ / "liste.csv", "Kunde;Strasse\r\n");
  // In both argument sets stderr must hold only kNoWindowNotice, so the "/b" file does not start a
  // batch run here.
  const std::vector<std::string> cases[] = {{"/l"}, {"/l", "/b", (root_ / "liste.csv").string()}};
  for (const auto& arguments : cases) {
    // The trace names the case by its argument count, 1 or 3.
    SCOPED_TRACE(arguments.size());
    const RunResult run = Interactive(arguments);
    EXPECT_EQ(run.err, kNoWindowNotice) << "only log mode, then the interactive start";
    const std::vector<std::string> log = Lines(ReadFile(WorkFile("RunLog.txt")));
    // Six lines at least: the four header lines and two for the opening check below.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "[ReadRegContent]");
    EXPECT_EQ(log[2], "Startup = 0");
    EXPECT_EQ(log[3], "ReadPath = " + DataDirectory().string() + "/");
    // Then only time-prefixed lines; the settings block opens with the prefix alone and
    // "[Initialisierung]" (the list dates read before it may log the unpacking first).
    const std::regex timePrefixed("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]  Uhr / .*");
    // Every line after the four header lines must carry the "hh:mm:ss  Uhr / " prefix.
    for (std::size_t i = 4; i < log.size(); ++i)
      EXPECT_TRUE(std::regex_match(log[i], timePrefixed)) << log[i];
    // The search starts after the header, so opening - 1 below always stays inside the vector.
    const auto opening = std::find_if(log.begin() + 4, log.end(), [](const std::string& line) {
      return line.ends_with(" / [Initialisierung]");
    });
    ASSERT_NE(opening, log.end());
    // The line before "[Initialisierung]" must be the bare prefix with nothing after it.
    EXPECT_TRUE((opening - 1)->ends_with("  Uhr / ")) << *(opening - 1);
  }
}

// A switch whose condition fails starts interactively, without a message; Parameter.txt is emptied
// at every start and then holds only the records of "/e" and "/s".
TEST_F(CommandLine, FailedBatchConditionsStartInteractively) {
  const std::string empty = (root_ / "leer.csv").string();
  // An empty list file, used by the "/e" case.
  WriteFile(empty, "");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string parameters;
  };
  // For "/s" the quotes are removed from " \"\" ", which leaves two spaces and no term; "/e"
  // records its path without the quotes; the other two cases leave Parameter.txt empty.
  const Case cases[] = {
      {"no argument", {}, ""},
      {"/B with a missing file", {"/B", (root_ / "fehlt.csv").string()}, ""},
      {"/e with an empty file",
       {"/e", "\"" + empty + "\""},
       "/e\r\n\"" + empty + "\"\r\n** bereinigt **: " + empty + "\r\n"},
      {"/s with a blank argument", {"/s", " \"\" "}, "/s\r\n \"\" \r\n** bereinigt **:   \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stale content written before each start shows that the file is emptied, not just left as it
    // was.
    WriteFile(WorkFile("Parameter.txt"), "aus dem letzten Lauf\r\n");
    const RunResult run = Interactive(c.arguments);
    EXPECT_EQ(run.err, kNoWindowNotice);
    EXPECT_EQ(ReadFile(WorkFile("Parameter.txt")), c.parameters);
    // The file must still exist after being emptied.
    EXPECT_TRUE(fs::exists(WorkFile("Parameter.txt")));
    // No batch log means none of these starts counted as a batch run.
    EXPECT_FALSE(fs::exists(WorkFile("EBatchLog.txt")));
  }
}

TEST_F(CommandLine, TimeInMixedCaseIsTheScheduledListSearchAndEndsOnAnEmptyStoreSayingSo) {
  // The switch is matched regardless of case; with nothing in the master store the run ends with
  // kExitNothingScreened and no interactive start.
  const RunResult run = Veldmark({"/tIMe"}, kExitNothingScreened);
  const std::string box =
      "[Warnung] Es sind keine Stammdaten zum Prüfen vorhanden; die Listensuche hat nichts geprüft. | MF1505";
  EXPECT_EQ(run.err, box + "\n") << "no interactive start";
  const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  // The batch log holds the start time, the switch as typed, the box in Windows-1252 and a closing
  // line naming the exit code.
  ASSERT_EQ(batchLog.size(), 4u);
  EXPECT_TRUE(IsClockTime(batchLog[0])) << batchLog[0];
  EXPECT_EQ(batchLog[1], "/tIMe");
  EXPECT_EQ(text::Cp1252ToUtf8(batchLog[2]), box);
  EXPECT_TRUE(batchLog[3].ends_with(" Exit Code 4")) << batchLog[3];
}

// The four arguments are server, port, user and password.
TEST_F(CommandLine, OnlyLowerCaseExtmailStoresTheOwnMailServer) {
  const std::string key = settings::CommunicationKey();
  EXPECT_EQ(Interactive({"/EXTMAIL", "mail.example", "2525", "benutzer", "geheim"}).err, kNoWindowNotice);
  // The upper-case switch is ignored: the communication key is not even created.
  EXPECT_FALSE(Store().KeyExists(RegistryRoot::CurrentUser, key));

  EXPECT_EQ(Interactive({"/extmail", "mail.example", "2525", "benutzer", "geheim"}).err, kNoWindowNotice);
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, key, "SMTPServer"), "mail.example");
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, key, "Port"), "2525");
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, key, "User"), "benutzer");
  // Base64 of the password ("Z2VoZWlt"), each character as two hex digits.
  EXPECT_EQ(Store().ReadString(RegistryRoot::CurrentUser, key, "PW"), "5A32566F5A576C74");
}

TEST_F(CommandLine, HelpShowsTheSwitchesThenStartsInteractively) {
  const std::string help =
      "[Information] Programm Übergabeparameter |  | /l  = Startet im Logmodus. |  | /b  = Startet im "
      "Batchmodus für Listensuche (erfordert weiteren Übergabeparameter mit csv Datei) |  | /s  = Startet im "
      "Batchmodus für Einzelsuche (erfordert weiteren Übergabeparameter mit csv Datei) |  | /ic = Prüft "
      "Installation und erzeugt eine Kontrolldatei |  | /verify = Prüft das Prüfprotokoll und die "
      "Suchhistorie "
      "auf nachträgliche Änderungen |  | /?;/help = zeigt diese Information an |  | Exit "
      "Codes: | "
      "0 = Auftrag erledigt | 1 = Suchbegriffe abgelehnt (/s) | 2 = Datenbank nicht verfügbar oder Liste "
      "nicht "
      "durchsucht: keine Prüfung | 3 = Prüfbericht, Ergebnisdatei, CSV Datei oder Protokoll nicht "
      "geschrieben | 4 = "
      "keine "
      "Stammdaten zu prüfen (/e, /b, /TIME) | 5 = Installationsfehler (Einstellungsbibliothek oder "
      "Datenverzeichnis) | 6 = keine Anzeige für das Programmfenster | 7 = das Programmfenster ist für "
      "diesen Benutzer schon geöffnet | 8 = Prüfprotokoll verändert oder nicht lesbar (/verify) | \n";
  // The help box comes first on stderr, then the interactive start prints kNoWindowNotice.
  EXPECT_EQ(Interactive({"/help"}).err, help + kNoWindowNotice);
}

TEST_F(CommandLine, InstallationCheckWritesTheFileItNames) {
  // The support address in the message comes from the vendor configuration written here.
  WriteVendorConfig("SupportAddress = hilfe@vendor.example\n");
  const RunResult run = Interactive({"/IC"});
  EXPECT_EQ(run.err,
            "[INFO] Der Installationscheck wurde beendet. | Bitte senden Sie die erzeugte Kontrolldatei | "
            "\"VMK_Installation_Check.txt\" | an die e-mail Adresse: hilfe@vendor.example  | Vielen Dank für "
            "Ihre Unterstützung | D153\n" +
                kNoWindowNotice);
  const std::string report = ReadFile(WorkFile("VMK_Installation_Check.txt"));
  // Only one line of the check file is looked for, and it must end with CRLF.
  EXPECT_NE(report.find("Reg20 =1\r\n"), std::string::npos) << report;
}

TEST_F(CommandLine, ResetWLDeletesTheWhitelistOnlyInItsExactSpelling) {
  // The second member tells whether WL.dat must still exist afterwards: "/resetwl" leaves it, only
  // "/ResetWL" removes it.
  const std::pair<const char*, bool> cases[] = {{"/resetwl", true}, {"/ResetWL", false}};
  for (const auto& [argument, kept] : cases) {
    SCOPED_TRACE(argument);
    // Rewritten before each case so that every case starts with the whitelist present.
    WriteFile(DataDirectory() / "WL.dat", "GMBH\r\n");
    EXPECT_EQ(Interactive({argument}).err, kNoWindowNotice);
    EXPECT_EQ(fs::exists(DataDirectory() / "WL.dat"), kept);
  }
}

TEST_F(CommandLine, PersonalisationWarningNeedsEveryFieldButTheDepartment) {
  // An empty department alone gives no warning.
  SetSetting("Firma Zusatz", "");
  EXPECT_EQ(Interactive({}).err, kNoWindowNotice);

  SetSetting("Firma", "");
  // Once Firma is empty too, the warning comes before the interactive start's notice.
  EXPECT_EQ(Interactive({}).err, kPersonaliseWarning + "\n" + kNoWindowNotice);

  // A batch run reports the warning in its batch log and goes on.
  PresetBatch("0");
  // The batch run still ends with the default exit code; the warning is its only stderr output.
  EXPECT_EQ(Veldmark({"/s", "Dragunov;;;"}).err, kPersonaliseWarning + "\n");
  const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  // Start time, warning, result line and closing line.
  ASSERT_EQ(batchLog.size(), 4u);
  EXPECT_EQ(text::Cp1252ToUtf8(batchLog[1]), kPersonaliseWarning);
  EXPECT_EQ(batchLog[2], "0;0;" + kNoPdf + ";1");
  EXPECT_EQ(ReadFile(ResultFile()), batchLog[2]);
}

TEST_F(CommandLine, MissingSettingsLibraryEndsWithTheMF9Message) {
  // Without the settings library the run stops with kExitInstallation and prints only this
  // message.
  fs::remove(program_ / "VMK21.so");
  EXPECT_EQ(
      Veldmark({}, kExitInstallation).err,
      "[FEHLER] Die Datei 'KES2.DLL' fehlt oder ist defekt. Bitte Programm erneut installieren | Fehler "
      "Code (MF9) | MF9\n");
}

// ---------------------------------------------------------------- list runs "/e", "/b", "/TIME"

class ListRuns : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    SetSetting("CSV Export", "1");
    SetSetting("PdfAnzeige", "0");  // no viewer started by a test
  }
  // -1 stands for a count that could not be read, so it stays distinct from an empty store's 0.
  long long StoredRecords() const { return lists::CountMasterRecords(program_.path()).count.value_or(-1); }
  std::vector<fs::path> Saved(const std::string& prefix) const {
    return FilesStartingWith(SaveFolder(), prefix);
  }
};

TEST_F(ListRuns, ImportBatchScreensEveryRecordExportsReportsAndEmptiesTheStore) {
  // Three records; K3 has every field empty.
  WriteFile(program_ / "kunden.csv",
            "K1;Viktor Dragunov;;Hafenstrasse 5;\r\nK2;Muster GmbH;;Hauptstr. 1;Berlin\r\nK3;;;;\r\n");
  const RunResult run = Veldmark({"/e", (program_ / "kunden.csv").string()});
  // The rate counts from the start of the run, so the first line shows the total before any record.
  EXPECT_NE(run.err.find("Bearbeitet: 0 / 3  (0 Datens"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Bearbeitet: 3 / 3"), std::string::npos) << run.err;

  // One run must write exactly one full export, one hit export and one report.
  const auto all = Saved("VMK_LS_All_"), hits = Saved("VMK_LS_Hits_"), reports = Saved("KESTO_LS_");
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(hits.size(), 1u);
  ASSERT_EQ(reports.size(), 1u);
  // K3 and the first column are absent from the export, and the dot in "Hauptstr. 1" becomes a
  // space; the four trailing fields are 1;0;0;0 for Dragunov and all zero for the other record.
  EXPECT_EQ(Lines(ReadFile(all[0])), (std::vector<std::string>{"Viktor Dragunov;;Hafenstrasse 5;;1;0;0;0",
                                                               "Muster GmbH;;Hauptstr  1;Berlin;0;0;0;0"}));
  const std::vector<std::string> hitLines = Lines(ReadFile(hits[0]));
  ASSERT_EQ(hitLines.size(), 1u);
  // The hit line starts like the export line but carries further fields after it.
  EXPECT_TRUE(hitLines[0].starts_with("Viktor Dragunov;;Hafenstrasse 5;;1;0;0;0;")) << hitLines[0];
  const std::string report = PdfText(reports[0]);
  EXPECT_NE(report.find("Ergebnis Listensuch Treffer"), std::string::npos);
  // The report also names the record without a hit.
  EXPECT_NE(report.find("Muster GmbH"), std::string::npos);
  const auto history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].at("Suche1"), "Listensuche");
  EXPECT_EQ(history[0].at("PDFLink"), reports[0].string());
  // After the run the store is empty and no run files are left behind.
  EXPECT_EQ(StoredRecords(), 0);
  EXPECT_EQ(RunFilesLeft(), std::vector<fs::path>{});

  // Right after, "/b" finds the store empty: a report without records, no file read, and an exit code
  // that tells nothing was screened.
  WriteFile(program_ / "egal.csv", "ignored;;;\r\n");
  // The CSV given here is ignored; the store is empty, so the exit code says nothing was screened.
  Veldmark({"/b", (program_ / "egal.csv").string()}, kExitNothingScreened);
  EXPECT_EQ(Saved("KESTO_LS_").size(), 2u);
  // Within the same second the second export is named "...-2.csv"; pick it by being the new one.
  std::vector<fs::path> newAll = Saved("VMK_LS_All_");
  // Dropping the first export leaves only the one written by this run.
  std::erase(newAll, all[0]);
  ASSERT_EQ(newAll.size(), 1u);
  EXPECT_EQ(Lines(ReadFile(newAll[0])), std::vector<std::string>{});
}

TEST_F(ListRuns, ScheduledSearchScreensTheStoredRecordsAndEnds) {
  log::RunLog runLog;
  // Creates an empty master store in the program folder before one row is inserted directly.
  lists::CreateMasterStore(program_.path(), runLog);
  sqlite3* db = nullptr;
  // The row has six columns and a last name of Dragunov.
  ASSERT_EQ(sqlite3_open((program_ / "KSD.adb").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(db, "INSERT INTO Stammdaten VALUES ('','Dragunov','','','',0)", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  // Another mixed-case spelling of the scheduled switch.
  const RunResult run = Veldmark({"/Time"});
  EXPECT_NE(run.err.find("Bearbeitet: 1 / 1"), std::string::npos) << run.err;
  EXPECT_EQ(Saved("KESTO_LS_").size(), 1u);
  // The scheduled run also empties the store after screening.
  EXPECT_EQ(StoredRecords(), 0);
}

// ---------------------------------------------------------------- a list release from the real lists

// The publisher's tool builds a release from the real UN and OFAC files; the test's update server hands
// it out, and a fresh installation takes it at its first start and finds listed names with it.
using ListRelease = InstalledProgramTest;

TEST_F(ListRelease, BuiltFromTheRealListsItReachesTheInstallationThroughTheUpdate) {
  const fs::path lists = VELDMARK_REAL_LISTS;
  // Without the real list files the test is skipped, not failed.
  if (!fs::exists(lists / "un" / "consolidated.xml")) GTEST_SKIP() << "no real list files in " << lists;
  TempDir work;
  const fs::path release = work / "release";
  const RunResult built = RunProgram(
      VELDMARK_LISTBUILD,
      {"--un", (lists / "un" / "consolidated.xml").string(), "--ofac-sdn",
       (lists / "us" / "ofac_sdn.csv").string(), "--ofac-alt", (lists / "us" / "ofac_alt.csv").string(),
       "--ofac-add", (lists / "us" / "ofac_add.csv").string(), "--out", release.string()},
      work.path(), root_);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // The build output must name the UN list identifier.
  EXPECT_NE(built.out.find("UNGlobalINDIV"), std::string::npos) << built.out;
  // The three release files are served under the update server's list path.
  for (const char* file : {"download.me", "KE2DBpak.bin", "vminfo.txt"}) {
    server_.Serve(std::string("/kepdata/") + file, {.body = ReadFile(release / "kepdata" / file)});
  }
  // More than eight hours ago, so the first start downloads the release.
  SetSetting("TagesUpdate", std::to_string(NowWallSeconds() - kEightHours - 60));
  PresetBatch("0");

  struct Case {
    const char* terms;
    const char* hitFlag;
  };
  // Two listed names must hit; the made-up name must not.
  for (const Case& c : {Case{"Gaston Iyamuremye;;;", "1"}, Case{"Aerocaribbean Airlines;;;", "1"},
                        Case{"Niemand Unbekannt;;;", "0"}}) {
    SCOPED_TRACE(c.terms);
    Veldmark({"/s", c.terms});
    const std::vector<std::string> fields = Fields(ReadFile(ResultFile()), 4);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[3], c.hitFlag);
  }
  // After the update the installed list pack equals the one the release tool built.
  EXPECT_EQ(ReadFile(DataDirectory() / "KE2DB.pak"), ReadFile(release / "KE2DB.pak"));
}

}  // namespace
}  // namespace vmk::e2e
