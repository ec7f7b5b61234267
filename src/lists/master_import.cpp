#include "lists/master_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "lists/master_store.h"
#include "lists/sqlite_handles.h"
#include "platform/run_files.h"
#include "text/date_mask.h"
#include "text/latin_fold.h"
#include "text/sql_text.h"

namespace vmk::lists {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Lines per transaction: few commits for speed, and a failure that rolls a transaction back costs
// at most this many records.
constexpr long long kLinesPerTransaction = 10000;

enum class CharRule : unsigned char { Keep, Remove, Blank };

constexpr std::array<CharRule, 256> MakeCharRules() {
  std::array<CharRule, 256> rules{};
  auto blank = [&](int from, int to) {
    for (int c = from; c <= to; ++c) rules[static_cast<std::size_t>(c)] = CharRule::Blank;
  };
  blank(33, 47);
  blank(60, 63);
  blank(91, 96);
  rules['"'] = CharRule::Remove;
  rules['\''] = CharRule::Remove;
  return rules;
}
constexpr std::array<CharRule, 256> kCharRules = MakeCharRules();

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const fs::path& file) {
  return File(std::fopen(file.c_str(), "rb"));
}

// The first byte of a line end (CR or LF) from `p` on, or `stop`.
const char* FindLineEnd(const char* p, const char* stop) {
  while (p != stop && *p != '\n' && *p != '\r') ++p;
  return p;
}

constexpr const char* kInsertHead =
    "INSERT INTO Stammdaten (ID,Name1,Name2,Address1,Address2,Datum) VALUES (";

// ID, Name1, Name2, Address1, Address2 of one line, viewing the cleaned line.
using FieldViews = std::array<std::string_view, 5>;

// Writes the cleaned line into `out`, whose buffer is reused from line to line.
void CleanInto(std::string_view line, std::string& out) {
  out.resize(line.size());
  char* write = out.data();
  for (char c : line) {
    switch (kCharRules[static_cast<unsigned char>(c)]) {
      case CharRule::Keep:
        *write++ = c;
        break;
      case CharRule::Blank:
        *write++ = ' ';
        break;
      case CharRule::Remove:
        break;
    }
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
}

// Splits a cleaned line without copying it; the ";" inside Address2 become blanks in the line itself.
FieldViews SplitInPlace(std::string& line, bool unattended) {
  std::string_view rest = line;
  // Takes the text up to the next ";" (all of it when there is none) and moves past the ";".
  auto take = [&rest]() {
    const std::size_t semicolon = rest.find(';');
    const std::string_view field = rest.substr(0, semicolon);
    rest.remove_prefix(semicolon == std::string_view::npos ? rest.size() : semicolon + 1);
    return field;
  };
  FieldViews fields;
  if (unattended) fields[0] = take();
  for (std::size_t i = 1; i < 4; ++i) fields[i] = take();
  const std::size_t tail = line.size() - rest.size();
  std::replace(line.begin() + static_cast<std::ptrdiff_t>(tail), line.end(), ';', ' ');
  fields[4] = std::string_view(line).substr(tail);
  return fields;
}

// The insert as one statement text: the fields between quotes joined by "','", then the time.
std::string InsertStatementText(const FieldViews& fields, long long seconds) {
  std::string statement = std::string(kInsertHead) + "'";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) statement += "','";
    statement += text::EscapeSqlValue(fields[i]);
  }
  return statement + "'," + std::to_string(seconds) + ")";
}

// The new empty store is made aside and takes the place of the old one in one step, so a run that
// opens the store meanwhile finds the old one or the new one, never a file without its table.
void ReplaceStore(const fs::path& programDirectory, log::RunLog& runLog) {
  const fs::path store = programDirectory / kMasterStoreFile;
  const fs::path fresh = platform::TemporaryPathFor(store);
  std::error_code error;
  // A journal left behind by an aborted import must not be rolled into the new file.
  fs::remove(fs::path(store.string() + "-journal"), error);
  if (CreateStoreFile(fresh, runLog)) {
    fs::rename(fresh, store, error);
    if (!error) return;
  }
  // No old records may stay for the import to add to: without a store it reports that it has none.
  fs::remove(fresh, error);
  fs::remove(store, error);
}

// The connection and insert statement of one import; every failure keeps the database's own text.
class StoreWriter {
 public:
  bool Open(const fs::path& storeFile) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(storeFile.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
      error_ = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
      return false;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_stmt* statement = nullptr;
    const std::string text = std::string(kInsertHead) + "?,?,?,?,?,?)";
    if (sqlite3_prepare_v2(raw, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(raw);
      return false;
    }
    insert_.reset(statement);
    return Exec("BEGIN");
  }

  // False with the database's error text when the record was refused.
  bool Insert(const FieldViews& fields, long long seconds) {
    const bool ok =
        HasNul(fields) ? Exec(InsertStatementText(fields, seconds)) : InsertBound(fields, seconds);
    // Some failures roll the whole transaction back; the following lines need a new one.
    if (!ok && sqlite3_get_autocommit(db_.get()) != 0)
      sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr);
    return ok;
  }

  bool CommitAndBegin() { return Commit() && Exec("BEGIN"); }
  bool Commit() { return Exec("COMMIT"); }
  const std::string& Error() const { return error_; }

 private:
  static bool HasNul(const FieldViews& fields) {
    return std::any_of(fields.begin(), fields.end(),
                       [](std::string_view field) { return field.find('\0') != std::string_view::npos; });
  }

  bool InsertBound(const FieldViews& fields, long long seconds) {
    sqlite3_stmt* s = insert_.get();
    int column = 1;
    for (std::string_view field : fields) {
      // A null pointer would store NULL: an empty field must be stored as ''.
      const char* data = field.empty() ? "" : field.data();
      sqlite3_bind_text(s, column++, data, static_cast<int>(field.size()), SQLITE_STATIC);
    }
    sqlite3_bind_int64(s, column, seconds);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    if (!ok) error_ = sqlite3_errmsg(db_.get());
    sqlite3_reset(s);
    return ok;
  }

  // Runs a statement text; a NUL byte ends it there, as it would end any statement text handed over.
  bool Exec(const std::string& statement) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), statement.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = message != nullptr ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    return false;
  }

  // The connection is declared first, so it closes only after the statement is finalised.
  Connection db_;
  Statement insert_;
  std::string error_;
};

// A line of a UTF-8 file in Windows-1252, counting the record when characters had to be replaced.
void FoldLine(std::string& line, ImportResult& result) {
  text::FoldCount count;
  line = text::FoldUtf8ToCp1252(line, &count);
  if (count.replaced > 0) ++result.recordsWithReplacedCharacters;
  if (count.unknown > 0) ++result.recordsWithoutLatinForm;
}

// The line was counted in linesRead already, which is so its number.
void NoteOverlongLine(ImportResult& result) {
  if (result.firstOverlongLines.size() < kListedOverlongLines)
    result.firstOverlongLines.push_back(result.linesRead);
  ++result.overlongLines;
}

void ReportStoreError(const StoreWriter& store, ImportResult& result, const RejectedLine& rejected) {
  result.storeError = store.Error();
  if (rejected) rejected(result.storeError);
}

}  // namespace

ImportLineReader::ImportLineReader(std::FILE* file, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(kReadChunk) {}

bool ImportLineReader::Next(std::string& line) {
  line.clear();
  overlong_ = false;
  bool any = false;
  while (true) {
    if (pos_ == end_ && !Refill()) break;
    if (afterCarriageReturn_) {
      afterCarriageReturn_ = false;
      if (buffer_[pos_] == '\n') {  // the LF of a CR LF pair ends no further line
        ++pos_;
        continue;
      }
    }
    any = true;
    const char* start = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    const char* lineEnd = FindLineEnd(start, stop);
    Keep(start, lineEnd, line);
    if (lineEnd != stop) {
      afterCarriageReturn_ = *lineEnd == '\r';
      pos_ += static_cast<std::size_t>(lineEnd - start) + 1;
      return true;
    }
    pos_ = end_;
  }
  // The last line without a line end.
  return any;
}

bool ImportLineReader::Refill() {
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  return end_ > 0;
}

// Appends what still fits up to the maximum; bytes beyond it only mark the line as overlong.
void ImportLineReader::Keep(const char* start, const char* end, std::string& line) {
  const auto count = static_cast<std::size_t>(end - start);
  const std::size_t room = maxLength_ - line.size();
  if (count > room) overlong_ = true;
  line.append(start, std::min(count, room));
}

std::string CleanImportLine(std::string_view line) {
  std::string cleaned;
  CleanInto(line, cleaned);
  return cleaned;
}

MasterRecord SplitImportLine(std::string_view cleanedLine, bool unattended) {
  std::string line(cleanedLine);
  const FieldViews f = SplitInPlace(line, unattended);
  return {std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]), std::string(f[4])};
}

ImportFileShape InspectImportFile(const fs::path& file) {
  ImportFileShape shape;
  const File in = OpenForReading(file);
  if (!in) return shape;
  std::vector<char> buffer(kReadChunk);
  text::Utf8Check utf8;
  char previous = '\n';  // as after a line end: no bytes, no line
  bool first = true;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
    std::string_view chunk(buffer.data(), got);
    if (first && chunk.starts_with(kByteOrderMark)) {
      shape.byteOrderMark = true;
      chunk.remove_prefix(kByteOrderMark.size());
    }
    first = false;
    utf8.Feed(chunk);
    for (const char c : chunk) {
      if (c == '\r' || (c == '\n' && previous != '\r')) ++shape.lines;
      previous = c;
    }
  }
  if (previous != '\n' && previous != '\r') ++shape.lines;
  shape.utf8 = shape.byteOrderMark || (utf8.WellFormed() && utf8.HasMultiByte());
  return shape;
}

ImportResult ImportMasterFile(const fs::path& programDirectory, const fs::path& file, bool unattended,
                              const platform::Clock& clock, log::RunLog& runLog,
                              const ImportProgress& progress, const RejectedLine& rejected) {
  ImportResult result;
  const ImportFileShape shape = InspectImportFile(file);
  result.total = shape.lines;
  result.utf8 = shape.utf8;
  ReplaceStore(programDirectory, runLog);

  StoreWriter store;
  if (!store.Open(programDirectory / kMasterStoreFile)) {
    // Without a store every line would fail the same way: one report is enough.
    ReportStoreError(store, result, rejected);
    return result;
  }
  const File in = OpenForReading(file);
  result.fileOpened = static_cast<bool>(in);
  if (in) {
    if (shape.byteOrderMark) std::fseek(in.get(), static_cast<long>(kByteOrderMark.size()), SEEK_SET);
    ImportLineReader reader(in.get());
    std::string line, cleaned;
    while (reader.Next(line)) {
      ++result.linesRead;
      if (reader.Overlong()) {
        NoteOverlongLine(result);
      } else {
        if (shape.utf8) FoldLine(line, result);
        CleanInto(line, cleaned);
        if (!store.Insert(SplitInPlace(cleaned, unattended), text::WallSeconds(clock.Now()))) {
          ++result.rejected;
          if (rejected) rejected(store.Error());
        }
      }
      if (progress) progress(result.linesRead, result.total);
      if (result.linesRead % kLinesPerTransaction == 0 && !store.CommitAndBegin())
        ReportStoreError(store, result, rejected);
    }
  }
  if (!store.Commit()) ReportStoreError(store, result, rejected);
  return result;
}

}  // namespace vmk::lists
