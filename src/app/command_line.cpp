/*
 * Turns the main program's command line into a run. EvaluateCommandLine matches the first argument
 * against fixed spellings and either sets the run mode and opens the matching log or batch files,
 * or does the switch's work at once. AnchorFileArgument can rewrite a relative list-file argument,
 * and SplitSearchArgument cuts the single-search argument into its fields. HelpText and
 * InstallationCheckText build message texts with "\r" line breaks.
 */
#include "app/command_line.h"

#include <algorithm>
#include <system_error>

#include "log/messages.h"
#include "platform/path_text.h"
#include "platform/vendor_config.h"
#include "text/cp1252.h"
#include "text/date_mask.h"

namespace vmk::app {

namespace {

namespace fs = std::filesystem;
using screening::RunMode;

// Exact comparison only: "/b" and "/B" are listed separately, and "/Help" matches while "/HELP"
// does not.
bool Is(const std::string& argument, std::initializer_list<const char*> spellings) {
  return std::any_of(spellings.begin(), spellings.end(), [&](const char* s) { return argument == s; });
}

// A file name of the command line (Windows-1252) as the file system spells it.
bool IsNonEmptyFile(const std::string& path1252) {
  // A missing file, an unreadable one and a zero-byte one all give false, since file_size reports
  // failure through error instead of throwing.
  std::error_code error;
  const fs::path path = platform::PathFromText(path1252);
  const auto size = fs::file_size(path, error);
  return !error && size > 0;
}

// Appends three lines to the parameter file: the switch, the second argument as given, and that
// argument without quotes under the "** bereinigt **" prefix.
void RecordSwitch(ProgramShell& shell) {
  log::LineFile parameters;
  parameters.OpenAppend(shell.context.workingDirectory / kParameterFile);
  log::WriteParameterLog(parameters, shell.Argument(0));
  log::WriteParameterLog(parameters, shell.Argument(1));
  log::WriteParameterLog(parameters, "** bereinigt **: " + RemoveQuotes(shell.Argument(1)));
}

void StartLogMode(ProgramShell& shell) {
  shell.context.runLog.Open(shell.context.workingDirectory / kRunLogFile);
}

// A list file whose name Windows-1252 cannot hold cannot be named in the texts of the run; said, rather
// than starting as if the file were missing.
void RefuseUnstorableFileName(ProgramShell& shell) {
  // Without a second argument there is no name to judge, and nothing is shown.
  if (shell.givenArguments.size() < 2) return;
  const std::filesystem::path given = RemoveQuotes(shell.givenArguments[1]);
  // A name Windows-1252 can hold means the file is simply missing or empty, and no message is
  // shown.
  if (platform::TextFromPath(given)) return;
  log::ShowMessage(shell.context.dialogs, platform::UnstorablePathMessage(given), "-1", "MF1502", "16");
}

void SelectListFile(ProgramShell& shell, RunMode mode) {
  const std::string file = RemoveQuotes(shell.Argument(1));
  // A missing or empty file leaves listFile and the run mode untouched, so "/b" or "/e" then runs
  // in whatever mode was already set.
  if (!IsNonEmptyFile(file)) {
    RefuseUnstorableFileName(shell);
    return;
  }
  shell.listFile = file;
  shell.context.runMode = mode;
  shell.StartListBatchLog();
}

void SelectSingleSearch(ProgramShell& shell) {
  RecordSwitch(shell);
  // The switch is recorded even when the search text is blank; a blank or quote-only argument
  // keeps the run mode and opens no batch log.
  if (text::TrimBlanks(RemoveQuotes(shell.Argument(1))).empty()) return;
  shell.context.runMode = RunMode::SingleSearchBatch;
  shell.batchLog.OpenAppend(shell.context.workingDirectory / kBatchLogFile);
  // The run's first batch-log line is its start time, for example 14:05:09.
  log::WriteBatchLog(shell.batchLog, text::FormatDate("%HH:%II:%SS", shell.context.clock.Now()));
}

void CheckInstallation(ProgramShell& shell) {
  shell.context.settings.CheckInstallation();
  log::ShowMessage(shell.context.dialogs, InstallationCheckText(platform::ReadVendorConfig().supportAddress),
                   "1", "D153", "64");
}

bool IsTimeSwitch(const std::string& argument) {
  std::string lower = argument;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127; any casing, such as
  // "/Time", is accepted.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "/time";
}

}  // namespace

std::string RemoveQuotes(const std::string& text) {
  std::string cleaned;
  std::copy_if(text.begin(), text.end(), std::back_inserter(cleaned), [](char c) { return c != '"'; });
  return cleaned;
}

// Only the first matching branch runs; an unknown or absent first argument changes nothing.
void EvaluateCommandLine(ProgramShell& shell) {
  const std::string& first = shell.Argument(0);
  AppContext& context = shell.context;
  if (Is(first, {"/l", "/L"})) {
    StartLogMode(shell);
  } else if (Is(first, {"/b", "/B"})) {
    SelectListFile(shell, RunMode::ListBatch);
  } else if (Is(first, {"/e", "/E"})) {
    // Unlike "/b", "/e" records itself in the parameter file before its list file is checked.
    RecordSwitch(shell);
    SelectListFile(shell, RunMode::ImportBatch);
  } else if (Is(first, {"/s", "/S"})) {
    SelectSingleSearch(shell);
  } else if (Is(first, {"/IC", "/ic"})) {
    CheckInstallation(shell);
  } else if (Is(first, {"/extmail"})) {
    context.settings.ExtMail(shell.Argument(1), shell.Argument(2), shell.Argument(3), shell.Argument(4));
  } else if (Is(first, {"/dbupdate", "/DBUPDATE"})) {
    context.runMode = RunMode::DatabaseUpdate;
  } else if (Is(first, {"/h", "/H", "/?", "/help", "/Help"})) {
    context.dialogs.MessageBox("Information", HelpText(), platform::kIconInformation);
  } else if (Is(first, {"/verify", "/VERIFY", "/Verify"})) {
    context.runMode = RunMode::VerifyLog;
  } else if (IsTimeSwitch(first)) {
    context.runMode = RunMode::ScheduledListSearch;
    shell.StartListBatchLog();
  }
}

void AnchorFileArgument(ProgramShell& shell, const std::filesystem::path& folder) {
  // Other switches and a missing second argument leave both argument lists untouched.
  if (!Is(shell.Argument(0), {"/b", "/B", "/e", "/E"}) || shell.givenArguments.size() < 2) return;
  const fs::path given = RemoveQuotes(shell.givenArguments[1]);
  if (given.empty() || given.is_absolute()) return;
  const fs::path anchored = folder / given;
  // Both copies get the joined path without quotes: givenArguments in the file system's spelling,
  // arguments in its Windows-1252 form.
  shell.givenArguments[1] = anchored.string();
  shell.arguments[1] = text::Utf8ToCp1252(anchored.string());
}

std::array<std::string, 4> SplitSearchArgument(const std::string& argument) {
  std::array<std::string, 4> terms;
  std::size_t position = 0;
  // Trace "A;B;C;D;E": the first three separators close A, B and C, the third also puts "D;E" into
  // the fourth field, and later separators are skipped. "A;B;C" fills only A and B, as C has no
  // closing ";".
  for (std::size_t field = 0;; ++field) {
    const std::size_t separator = argument.find(';', position);
    if (separator == std::string::npos) break;
    if (field < 3) terms[field] = argument.substr(position, separator - position);
    if (field == 2) terms[3] = argument.substr(separator + 1);
    position = separator + 1;
  }
  return terms;
}

std::string HelpText() {
  const char* lines[] = {
      "Programm Übergabeparameter",
      "/l  = Startet im Logmodus.",
      "/b  = Startet im Batchmodus für Listensuche (erfordert weiteren Übergabeparameter mit csv Datei)",
      "/s  = Startet im Batchmodus für Einzelsuche (erfordert weiteren Übergabeparameter mit csv Datei)",
      "/ic = Prüft Installation und erzeugt eine Kontrolldatei",
      "/verify = Prüft das Prüfprotokoll und die Suchhistorie auf nachträgliche Änderungen",
      "/?;/help = zeigt diese Information an",
  };
  std::string help;
  // Every line but the last is followed by a blank line; the pointer comparison works because line
  // walks the same array that end()[-1] points into.
  for (const char* line : lines) help += text::Win1252(line) + (line == std::end(lines)[-1] ? "\r" : "\r\r");
  // What a scheduler reads from an unattended run.
  const char* exitCodes[] = {
      "Exit Codes:",
      "0 = Auftrag erledigt",
      "1 = Suchbegriffe abgelehnt (/s)",
      "2 = Datenbank nicht verfügbar oder Liste nicht durchsucht: keine Prüfung",
      "3 = Prüfbericht, Ergebnisdatei, CSV Datei oder Protokoll nicht geschrieben",
      "4 = keine Stammdaten zu prüfen (/e, /b, /TIME)",
      "5 = Installationsfehler (Einstellungsbibliothek oder Datenverzeichnis)",
      "6 = keine Anzeige für das Programmfenster",
      "7 = das Programmfenster ist für diesen Benutzer schon geöffnet",
      "8 = Prüfprotokoll verändert oder nicht lesbar (/verify)",
  };
  // One more "\r" leaves a blank line before the exit-code table, whose lines are single-spaced.
  help += "\r";
  for (const char* line : exitCodes) help += text::Win1252(line) + "\r";
  return help;
}

std::string InstallationCheckText(const std::string& supportAddress) {
  // Only the closing phrase goes through Win1252, as it is the only part with a non-ASCII letter.
  return "Der Installationscheck wurde beendet.\rBitte senden Sie die erzeugte Kontrolldatei\r"
         "\"VMK_Installation_Check.txt\"\ran die e-mail Adresse: " +
         supportAddress + " \r" + text::Win1252("Vielen Dank für Ihre Unterstützung");
}

}  // namespace vmk::app
