// The exit codes of the program: 0 when its job was done, otherwise what kept it from being done, so
// that a scheduler tells a screening that did not happen from a clean one.
#pragma once

namespace vmk::app {

enum ExitCode : int {
  kExitDone = 0,             // the job was done (hits or none); an interactive start the user ended
  kExitTermsRefused = 1,     // "/s": the search terms were refused
  kExitNotScreened = 2,      // the database could not be unpacked or opened, or a list was not searched
  kExitOutputMissing = 3,    // screened, but the report, the result file or a CSV export was not written
  kExitNothingScreened = 4,  // "/e", "/b", "/TIME": no record was imported or stored to screen
  kExitInstallation = 5,     // the settings library or the data directory cannot be used
  kExitNoDisplay = 6,        // an interactive start without a display to show the window on
  kExitAlreadyOpen = 7,      // an interactive start while the same user's window is open
  kExitChainBroken = 8,      // "/verify": the review log was changed afterwards or cannot be read
};

}  // namespace vmk::app
