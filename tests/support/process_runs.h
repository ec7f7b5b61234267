// Runs of one installation as separate processes: the work of each in a forked child, all at once, to
// show what happens when several runs meet on the same files.
#pragma once

#include <functional>

namespace vmk::testing {

// Starts `count` children at once; child i runs work(i) and ends with its answer. True when every
// child answered true. The work must not rely on the test framework: its failures are lost in a child.
bool RunTogetherInProcesses(int count, const std::function<bool(int index)>& work);

}  // namespace vmk::testing
