#include "lists/master_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/process_runs.h"
#include "support/test_support.h"

namespace vmk::lists {
namespace {

using testing::FakeClock;
using testing::TempDir;

// Runs started together all create the store; none empties a store another made, and each finds the
// table afterwards. A file left without its table by an interrupted start gets it.
TEST(MasterStore, CreatedWholeByRunsStartingTogetherAndRepairedWhenLeftEmpty) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    EXPECT_TRUE(testing::RunTogetherInProcesses(6, [&](int) {
      FakeClock clock;
      log::RunLog runLog(clock);
      CreateMasterStore(dir.path(), runLog);
      return CountMasterRecords(dir.path()).count == 0;
    }));
  }
  TempDir dir;
  testing::WriteFile(dir / kMasterStoreFile, "");
  FakeClock clock;
  log::RunLog runLog(clock);
  CreateMasterStore(dir.path(), runLog);
  EXPECT_EQ(CountMasterRecords(dir.path()).count, 0);
}

// One process's list run holds the store; another process's run waits, says so, and gets the store
// when the first is done. Holds within one process nest without waiting.
TEST(MasterStore, ARunOfAnotherProcessWaitsForTheStore) {
  TempDir dir;
  int held[2], done[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe2(done, O_NONBLOCK), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    {
      MasterStoreHold hold(dir.path(), nullptr);
      (void)!write(held[1], "x", 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      (void)!write(done[1], "x", 1);  // said before the store is given back
    }
    _exit(0);
  }
  char mark = 0;
  ASSERT_EQ(read(held[0], &mark, 1), 1);
  int waits = 0;
  {
    MasterStoreHold hold(dir.path(), [&] { ++waits; });
    EXPECT_EQ(read(done[0], &mark, 1), 1) << "the store was taken while the other run held it";
    MasterStoreHold nested(dir.path(), [&] { ++waits; });
  }
  EXPECT_EQ(waits, 1);
  MasterStoreHold again(dir.path(), [&] { ++waits; });
  EXPECT_EQ(waits, 1);
  waitpid(other, nullptr, 0);
  for (int end : {held[0], held[1], done[0], done[1]}) close(end);
}

}  // namespace
}  // namespace vmk::lists
