/*
 * Forks one child per index before waiting on any, so all the work runs at once, then reaps the
 * children and reports whether each exited normally with status 0.
 */
#include "support/process_runs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace vmk::testing {

bool RunTogetherInProcesses(int count, const std::function<bool(int index)>& work) {
  std::vector<pid_t> children;
  bool all = true;
  for (int index = 0; index < count; ++index) {
    const pid_t child = fork();
    if (child == 0) _exit(work(index) ? 0 : 1);
    if (child < 0) all = false;
    if (child > 0) children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    // all comes last so waitpid still reaps each child after an earlier failure.
    all = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
  }
  return all;
}

}  // namespace vmk::testing
