// The master-data import as the button "Lade Listendatei" and the "/e" run start it: the buttons, the
// chooser, the status texts and the progress window around the import of the file into KSD.adb.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "lists/master_store.h"

namespace vmk::app {

// The list-file field's text: a path of more than 55 characters as its first 15, " ... " and its last 30.
std::string ShortenedListFilePath(const std::string& path1252);

// "Import Status: k / total     ( p.p % )" with the percentage to one decimal.
std::string ImportStatusText(long long line, long long total);

// The notice after the import of a UTF-8 file whose records held characters Windows-1252 lacks: how many
// records, and how many of them held a character without a Latin form; "" when no record did.
std::string ReplacedCharactersNotice(long long records, long long withoutLatinForm);

// The box after an import that skipped lines longer than the maximum: "Zeile 17 übersteigt 65536 Zeichen
// und wurde übersprungen" for each listed line, and how many more were skipped; "" when none was.
std::string OverlongLinesNotice(const std::vector<long long>& listedLines, long long count);

// Takes the master-data store for this run (lists::MasterStoreHold); a wait for another process's list
// run is shown as the status and written to the run log.
std::unique_ptr<lists::MasterStoreHold> HoldMasterStore(AppContext& context);

// Imports the chosen file (interactive, unattended file empty) or the given one in the unattended format
// with the ID first, holding context.importLock the whole time. It reaches the window only through the
// model, which is safe from any thread, and through the dialogs (the chooser, the MF1072 boxes and the
// notice on replaced characters), so the caller may run it on a worker thread while the main thread keeps
// serving the window.
void ImportMasterData(AppContext& context, const std::optional<std::string>& unattendedFile);

}  // namespace vmk::app
