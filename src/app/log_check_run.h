// "/verify": the check of the review log Pruefungen.sqlite and of the history rows it names, answered in
// one line on standard output and in the batch log, with its own exit code when the log does not hold.
#pragma once

#include <string>

#include "app/program_shell.h"
#include "lists/review_store.h"

namespace vmk::app {

// "Prüfprotokoll intakt: <n> Zeilen geprüft", "Prüfprotokoll verändert: <first broken row>" or
// "Prüfprotokoll nicht lesbar: <error>" (Windows-1252).
std::string LogCheckText(const lists::ChainCheck& check);

// Checks the log of the working directory against its history, says the result and ends the program:
// exit code 0 when the log is intact, kExitChainBroken otherwise. Never waits for anybody.
[[noreturn]] void RunLogCheck(ProgramShell& shell);

}  // namespace vmk::app
