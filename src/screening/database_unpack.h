// The working copy of the sanctions database, unpacked from the pack KE2DB.pak of the data directory
// before every use of the database and deleted after it.
//
// Every use has a copy of its own ("KESTO.adb.<pid>-<n>.tmp" beside the pack), marked as in use while
// it lives: runs that search at the same time, and an update that replaces the pack meanwhile, never
// read, reuse or delete a copy another run depends on.
#pragma once

#include <filesystem>

#include "log/run_log.h"
#include "platform/dialogs.h"
#include "platform/run_files.h"

namespace vmk::screening {

// One use's working copy; deleted with the object, or earlier by Delete().
class WorkingCopy {
 public:
  WorkingCopy() = default;
  ~WorkingCopy() { Delete(); }
  WorkingCopy(WorkingCopy&& other) noexcept;
  WorkingCopy& operator=(WorkingCopy&& other) noexcept;
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  bool IsThere() const;
  const std::filesystem::path& Path() const { return path_; }
  // Deletes the copy and what the database kept beside it; a copy already gone is no error.
  void Delete();

 private:
  friend bool EnsureDatabaseUnpacked(const std::filesystem::path&, WorkingCopy&, log::RunLog&,
                                     platform::Dialogs&);
  std::filesystem::path path_;
  platform::InUseMark mark_;
};

// Unpacks the pack entry "Kesto.pak" into a new working copy unless `copy` already holds a non-empty
// one. The copy is complete once it has its name: a failure shows "Entpack Fehler" and leaves none.
// True when the working copy is there afterwards.
bool EnsureDatabaseUnpacked(const std::filesystem::path& dataDirectory, WorkingCopy& copy,
                            log::RunLog& runLog, platform::Dialogs& dialogs);

}  // namespace vmk::screening
