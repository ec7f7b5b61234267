/*
 * Tests the logging pieces: RunLog writes time-prefixed lines to the run log file and passes them
 * to a status sink, WriteUpdateLog appends dated lines to VMK.log, and LineFile backs the
 * parameter and batch logs; message boxes, logged SQL execution and headless dialogs are covered
 * too. Files are read back byte for byte, so line endings and text encoding are part of each
 * expectation. The concurrency test runs several processes over the same files and checks that
 * every line parses back whole.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include "log/line_file.h"
#include "log/messages.h"
#include "log/run_log.h"
#include "log/update_log.h"
#include "support/process_runs.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::log {
namespace {

using testing::FakeClock;
using testing::ReadFile;
using testing::RecordingDialogs;
using testing::TempDir;
using text::Win1252;

struct StatusRecorder : StatusSink {
  // Keeps every status text in order, so tests can count how many reached the sink.
  std::vector<std::string> texts;
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
};

TEST(RunLog, OutsideLogModeWritesNothingAndLeavesTheStatusAlone) {
  FakeClock clock;
  StatusRecorder status;
  RunLog runLog(clock);
  runLog.SetStatusSink(&status);
  // Without Open the run log is off: nothing is written and no status text is sent.
  runLog.WriteRunLog("Entpacke KE2DB.pak");
  runLog.WriteRaw("[ReadRegContent]");
  EXPECT_FALSE(runLog.IsOn());
  EXPECT_TRUE(status.texts.empty());
}

TEST(RunLog, WritesTimePrefixedUtf8LinesAndStartUpLinesWithoutPrefix) {
  TempDir dir;
  FakeClock clock;
  clock.now = {2026, 12, 11, 9, 5, 7};
  StatusRecorder status;
  RunLog runLog(clock);
  ASSERT_TRUE(runLog.Open(dir / "RunLog.txt"));
  runLog.SetStatusSink(&status);
  // WriteRaw adds no time prefix and sends no status text, while WriteRunLog adds the time and "
  // Uhr / " even to empty text; both turn Windows-1252 text into UTF-8.
  runLog.WriteRaw("");
  runLog.WriteRaw(Win1252("Startup = 0 Ä"));
  runLog.WriteRunLog("");
  runLog.WriteRunLog(Win1252("Übernehme Suchworte"));
  runLog.Close();
  // After Close a write is dropped: no line in the file and no status text, which is why the count
  // stays at two.
  runLog.WriteRunLog("after close");

  EXPECT_EQ(ReadFile(dir / "RunLog.txt"),
            "\r\nStartup = 0 \xC3\x84\r\n09:05:07  Uhr / \r\n09:05:07  Uhr / \xC3\x9C"
            "bernehme Suchworte\r\n");
  ASSERT_EQ(status.texts.size(), 2u);
  EXPECT_EQ(status.texts[1], Win1252("Übernehme Suchworte"));
}

TEST(UpdateLog, AppendsDatedLinesToVmkLog) {
  TempDir dir;
  FakeClock clock;
  clock.now = {2026, 1, 2, 3, 4, 5};
  // The text follows the time directly with no separator added, and VMK.log keeps the Windows-1252
  // bytes as they are, unlike the run log.
  WriteUpdateLog(dir.path(), " : Daten sind auf dem aktuellen Stand", clock);
  WriteUpdateLog(dir.path(), Win1252("| Datenbank Update (290) | ä"), clock);
  EXPECT_EQ(ReadFile(dir / "VMK.log"),
            "02.01.2026 | 03:04:05  : Daten sind auf dem aktuellen Stand\r\n"
            "02.01.2026 | 03:04:05 | Datenbank Update (290) | \xE4\r\n");
}

TEST(UpdateLog, MissingFolderIsSkippedSilently) {
  TempDir dir;
  // A missing folder is neither created nor reported.
  WriteUpdateLog(dir / "missing", "text");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(LineFile, ParameterAndBatchLogsKeepEightBitText) {
  TempDir dir;
  LineFile parameters;
  ASSERT_TRUE(parameters.OpenEmpty(dir / "Parameter.txt"));
  // OpenEmpty starts the file empty; each line ends in CRLF and eight-bit text is written
  // unconverted.
  WriteParameterLog(parameters, "/s");
  WriteParameterLog(parameters, Win1252("Müller;;;"));
  parameters.Close();
  // Once closed, writes are dropped.
  WriteParameterLog(parameters, "ignored once closed");
  EXPECT_EQ(ReadFile(dir / "Parameter.txt"), "/s\r\nM\xFCller;;;\r\n");

  LineFile batch;
  ASSERT_TRUE(batch.OpenAppend(dir / "EBatchLog.txt"));
  WriteBatchLog(batch, "09:00:00");
  batch.Close();
  // OpenAppend keeps what the earlier open wrote.
  ASSERT_TRUE(batch.OpenAppend(dir / "EBatchLog.txt"));
  WriteBatchLog(batch, "0;0;Keine Pdf Datei erzeugt;0");
  batch.Close();
  EXPECT_EQ(ReadFile(dir / "EBatchLog.txt"), "09:00:00\r\n0;0;Keine Pdf Datei erzeugt;0\r\n");
}

// Several runs write the logs of one installation at once: the batch log, the update log and the run
// log, which each run empties as it starts. Whatever the order, every line stays whole.
TEST(LineFile, LinesOfRunsWritingTogetherNeverTearOrMerge) {
  TempDir dir;
  constexpr int kRuns = 4, kLines = 200;
  // Lines over 2000 characters make each write large enough that torn or interleaved writes would
  // show.
  const std::string padding(2000, 'x');
  EXPECT_TRUE(testing::RunTogetherInProcesses(kRuns, [&](int run) {
    FakeClock clock;
    RunLog runLog(clock);
    // Each run's Open empties the run log, so its line count is not checked, only that every
    // surviving line is whole.
    runLog.Open(dir / "RunLog.txt");
    LineFile batch;
    batch.OpenAppend(dir / "EBatchLog.txt");
    for (int line = 0; line < kLines; ++line) {
      const std::string text = "run " + std::to_string(run) + " line " + std::to_string(line) + " " + padding;
      WriteBatchLog(batch, text);
      runLog.WriteRunLog(text);
      WriteUpdateLog(dir.path(), text, clock);
    }
    return batch.Close();
  }));
  // A whole line is an optional run log or update log prefix, carrying the default FakeClock time,
  // followed by exactly one run's text.
  const std::regex line("(09:05:07  Uhr / |11.12.2026 \\| 09:05:07 )?run [0-3] line [0-9]+ x{2000}");
  for (const char* file : {"EBatchLog.txt", "VMK.log", "RunLog.txt"}) {
    SCOPED_TRACE(file);
    const std::string text = ReadFile(dir / file);
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::size_t lines = 0;
    // Walks the CRLF-separated lines; the ends_with check above ensures find succeeds before the
    // end.
    for (std::size_t start = 0, end; start < text.size(); start = end + 2, ++lines) {
      end = text.find("\r\n", start);
      ASSERT_TRUE(std::regex_match(text.substr(start, end - start), line)) << text.substr(start, 80);
    }
    if (std::string(file) != "RunLog.txt") {
      EXPECT_EQ(lines, std::size_t{kRuns * kLines});
    }
  }
}

// A full disk: the logs say that their lines did not reach the file.
TEST(LineFile, AFullDiskIsNoticed) {
  LineFile batch;
  // /dev/full opens, but every write to it fails for lack of space.
  ASSERT_TRUE(batch.OpenAppend("/dev/full"));
  WriteBatchLog(batch, "0;0;Keine Pdf Datei erzeugt;0");
  EXPECT_TRUE(batch.Failed());
  EXPECT_FALSE(batch.Close());

  FakeClock clock;
  RunLog runLog(clock);
  ASSERT_TRUE(runLog.Open("/dev/full"));
  // The run log reports no failure until a write is attempted.
  EXPECT_FALSE(runLog.Failed());
  runLog.WriteRunLog("Entpacke KE2DB.pak");
  EXPECT_TRUE(runLog.Failed());
}

TEST(ShowMessage, TitleComesFromTheLevelAndTheCodeFollowsOnItsOwnLine) {
  struct Case {
    const char* level;
    const char* title;
  };
  const Case cases[] = {
      {"0", "Warnung"}, {"-1", "FEHLER"}, {"1", "INFO"}, {"-2", "Fataler Fehler"}, {"7", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    RecordingDialogs dialogs;
    ShowMessage(dialogs, "Text", c.level, "MF688", "48");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, c.title);
    EXPECT_EQ(dialogs.boxes[0].text, "Text\nMF688");
    EXPECT_EQ(dialogs.boxes[0].icon, 48);
  }
}

TEST(ExecuteLogged, LogsTheFailureWithTagAndDatabaseError) {
  TempDir dir;
  FakeClock clock;
  RunLog runLog(clock);
  ASSERT_TRUE(runLog.Open(dir / "RunLog.txt"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // A successful statement logs nothing; a failing one logs its tag and the SQLite message as a
  // single run log line.
  EXPECT_TRUE(ExecuteLogged(db, "CREATE TABLE History (Datum)", 0, runLog));
  EXPECT_FALSE(ExecuteLogged(db, "INSERT INTO Missing VALUES (1)", 0, runLog));
  sqlite3_close(db);
  runLog.Close();
  EXPECT_EQ(ReadFile(dir / "RunLog.txt"), "09:05:07  Uhr / 0   ( 0 ) : no such table: Missing\r\n");
}

TEST(HeadlessDialogs, AnswersWithTheDefaultAndRecordsTheBox) {
  std::ostringstream out;
  std::vector<std::string> lines;
  platform::HeadlessDialogs dialogs(out, [&](const std::string& line) { lines.push_back(line); });
  dialogs.MessageBox("Fehler", Win1252("Entpack Fehler\rZeile ä"), platform::kIconStop);
  // Headless dialogs answer yes/no with the given default and text prompts with nullopt; each box
  // is written to the stream in UTF-8 with carriage returns shown as " | ", and passed to the
  // callback once.
  EXPECT_FALSE(dialogs.AskYesNo("Frage", "Weiter?", false));
  EXPECT_EQ(dialogs.AskText("Begr\xFCndung", "Kunde: K-1\rGrund:"), std::nullopt) << "nobody answers";
  EXPECT_EQ(out.str(),
            "[Fehler] Entpack Fehler | Zeile \xC3\xA4\n[Frage] Weiter? -> Nein\n"
            "[Begr\xC3\xBCndung] Kunde: K-1 | Grund: -> Abbrechen\n");
  ASSERT_EQ(lines.size(), 3u);
}

}  // namespace
}  // namespace vmk::log
