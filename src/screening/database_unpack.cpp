/*
 * Moves, checks and deletes one use's working copy of the sanctions database, and unpacks the pack
 * entry into a fresh temporary file when the given copy is not a non-empty file. A copy owns its
 * path and its in-use mark. Moving hands both over and empties the source, so the source's own
 * Delete then does nothing. EnsureDatabaseUnpacked is a friend because it fills those fields
 * directly. It notes the pack's release for the new copy only when the release it reads before and
 * after extracting is the same.
 */
#include "screening/database_unpack.h"

#include <string>
#include <system_error>
#include <utility>

#include "screening/pack_reader.h"
#include "screening/sanctions_db.h"
#include "screening/similarity_index.h"
#include "text/ui_texts.h"

namespace vmk::screening {
namespace {

namespace fs = std::filesystem;

bool IsNonEmptyFile(const fs::path& file) {
  std::error_code error;
  // The shared error_code keeps both calls from throwing. A failing file_size returns a value
  // above zero and sets error, which is why the final !error check is needed.
  return !file.empty() && fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

}  // namespace

WorkingCopy::WorkingCopy(WorkingCopy&& other) noexcept
    : path_(std::exchange(other.path_, {})), mark_(std::move(other.mark_)) {}

WorkingCopy& WorkingCopy::operator=(WorkingCopy&& other) noexcept {
  if (this != &other) {
    // The target's own copy is deleted first; otherwise its files and release note would outlive
    // the overwritten path_.
    Delete();
    path_ = std::exchange(other.path_, {});
    mark_ = std::move(other.mark_);
  }
  return *this;
}

bool WorkingCopy::IsThere() const {
  return IsNonEmptyFile(path_);
}

void WorkingCopy::Delete() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Removes the database file and the journal, WAL and shared-memory files kept beside it. Errors
  // are ignored, so a file that is already gone is not a failure.
  for (const char* side : {"", "-journal", "-wal", "-shm"}) fs::remove(path_.string() + side, ignored);
  ForgetReleaseOf(path_);
  path_.clear();
  mark_ = {};
}

bool EnsureDatabaseUnpacked(const fs::path& dataDirectory, WorkingCopy& copy, log::RunLog& runLog,
                            platform::Dialogs& dialogs) {
  runLog.WriteRunLog("Entpacke KE2DB.pak");
  if (copy.IsThere()) {
    runLog.WriteRunLog("KE2DB bereits entpackt");
    return true;
  }
  // Clears whatever the copy still held, such as a path to an empty or missing file, before a new
  // one is made.
  copy.Delete();
  const fs::path path = platform::TemporaryPathFor(dataDirectory / kWorkingCopyName);
  // The release is read before extracting so it can be compared with one read afterwards.
  const std::string release = ReleaseOfPack(dataDirectory / kPackName);
  const PackError error = ExtractPackEntry(dataDirectory / kPackName, kPackEntryName, path);
  if (error == PackError::None) {
    copy.path_ = path;
    copy.mark_ = platform::InUseMark(path);
    // A pack replaced while it was unpacked names no release the copy could share.
    if (!release.empty() && release == ReleaseOfPack(dataDirectory / kPackName)) NoteReleaseOf(path, release);
    return true;
  }
  // The box only says "Entpack Fehler"; the run log keeps why, e.g. a pack unpacking to too much.
  runLog.WriteRunLog(std::string("Entpack Fehler: ") + PackErrorText(error));
  dialogs.MessageBox(text::UiText(text::Ui::TitleError), text::UiText(text::Ui::UnpackError),
                     platform::kIconStop);
  return false;
}

}  // namespace vmk::screening
