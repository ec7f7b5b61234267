// The run mode of the process, fixed by the first command-line argument.
#pragma once

namespace vmk::screening {

enum class RunMode {
  Interactive,
  DatabaseUpdate,
  SingleSearchBatch,
  ImportBatch,
  ListBatch,
  ScheduledListSearch,
  VerifyLog  // "/verify": the check of the review log, answered on standard output
};

// The modes that never wait for an answer: all but the interactive start and the database update.
inline bool IsUnattended(RunMode mode) {
  return mode != RunMode::Interactive && mode != RunMode::DatabaseUpdate;
}

}  // namespace vmk::screening
