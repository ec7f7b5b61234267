// The single way the main program ends: the lock file goes, open files are closed, and the process
// exits with the run's exit code (0 when its job was done).
#pragma once

#include <filesystem>

namespace vmk::app {

[[noreturn]] void EndProgram(const std::filesystem::path& workingDirectory, int exitCode);

}  // namespace vmk::app
