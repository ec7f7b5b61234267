// The import of a semicolon-separated master-data file (Windows-1252 or UTF-8) into the store KSD.adb: the
// cleaning and splitting of each line and the streaming insert of the records, without any window.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/run_log.h"
#include "platform/clock.h"

namespace vmk::lists {

// One record of the store; the ID stays empty in the interactive format.
struct MasterRecord {
  std::string id, name1, name2, address1, address2;
  bool operator==(const MasterRecord&) const = default;
};

// Removes double quotes and apostrophes and blanks out the punctuation of the codes 33-47, 60-63 and 91-96.
// Digits, colon, semicolon, at sign, letters and every byte above 127 stay.
std::string CleanImportLine(std::string_view line);

// Splits a cleaned line. Interactive: Name1;Name2;Address1;Address2. Unattended: ID first. Missing fields
// are empty; further ";" inside Address2 become blanks. Nothing is trimmed.
MasterRecord SplitImportLine(std::string_view cleanedLine, bool unattended);

// What one reading of a master-data file tells before the import: its lines, and whether it is UTF-8.
struct ImportFileShape {
  long long lines = 0;         // CR, LF and CR LF each end a line; a last line without line end counts
  bool utf8 = false;           // the text is UTF-8 and is folded into Windows-1252 line by line
  bool byteOrderMark = false;  // it starts with the UTF-8 byte-order mark, which belongs to no line
  bool operator==(const ImportFileShape&) const = default;
};

// Bytes a line of a master-data file may hold; a longer line is skipped, never held whole.
inline constexpr std::size_t kMaxImportLineLength = 64 * 1024;
// How many of the skipped lines ImportResult names by number.
inline constexpr std::size_t kListedOverlongLines = 10;

// Reads lines in fixed chunks. CR, LF and CR LF each end a line, also when the pair is split between two
// chunks; a read error counts as the end of the file. Of a line longer than `maxLength` only its first
// `maxLength` bytes are kept and the rest is read past up to its line end, so memory stays at one chunk
// plus `maxLength` however long a line is.
class ImportLineReader {
 public:
  explicit ImportLineReader(std::FILE* file, std::size_t maxLength = kMaxImportLineLength);

  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line);
  // The line last read was longer than the maximum: Next gave only its beginning.
  bool Overlong() const { return overlong_; }

 private:
  bool Refill();
  void Keep(const char* start, const char* end, std::string& line);

  std::FILE* file_;
  std::size_t maxLength_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool afterCarriageReturn_ = false;
  bool overlong_ = false;
};

// Reads the file once, in pieces, holding one piece at a time. It is UTF-8 when it starts with the byte-order
// mark, or when all of it is well-formed UTF-8 with at least one character beyond ASCII; anything else is
// Windows-1252, so a file is never converted in part. Empty lines count. All zero when the file cannot be
// opened.
ImportFileShape InspectImportFile(const std::filesystem::path& file);

struct ImportResult {
  long long total = 0;      // lines counted before the import
  long long linesRead = 0;  // lines read; all but the overlong ones were offered to the store
  long long rejected = 0;   // lines the store refused
  // Lines longer than kMaxImportLineLength, skipped; the numbers (from 1, as `total` counts) of the
  // first kListedOverlongLines of them.
  long long overlongLines = 0;
  std::vector<long long> firstOverlongLines;
  bool fileOpened = false;
  bool utf8 = false;  // the file was read as UTF-8
  // Records of a UTF-8 file that held characters Windows-1252 lacks, which were replaced by their
  // closest Latin form or by "?" (a blank once the line is cleaned); and of those, the records with
  // at least one character that had no Latin form.
  long long recordsWithReplacedCharacters = 0;
  long long recordsWithoutLatinForm = 0;
  std::string storeError;  // set when KSD.adb could not be opened or written at all
};

using ImportProgress = std::function<void(long long line, long long total)>;
using RejectedLine = std::function<void(const std::string& databaseError)>;

// Inspects the file, replaces KSD.adb in the program directory by an empty store and inserts one record per
// line with the current time as Datum; a UTF-8 line is folded into Windows-1252 before it is cleaned. After
// each line `progress` gets its number (from 1) and the total; a line the database refuses goes to `rejected`
// and the import goes on, and so it does after a line longer than kMaxImportLineLength, which is counted
// in the result and skipped. The file is read in pieces, so its size does not matter; a file that cannot be
// read (any more) ends the import with what was read.
ImportResult ImportMasterFile(const std::filesystem::path& programDirectory,
                              const std::filesystem::path& file, bool unattended,
                              const platform::Clock& clock, log::RunLog& runLog,
                              const ImportProgress& progress, const RejectedLine& rejected);

}  // namespace vmk::lists
