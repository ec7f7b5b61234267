/*
 * Decides whether a program update is on offer, and downloads the set-up program into a chosen
 * folder and reports the outcome in a message. DownloadProgramUpdate makes the folder absolute and
 * hands it to Fetch. Fetch probes the folder for write access, builds the URL and downloads with
 * either the download client or the plain download, depending on the proxy state. It then sorts
 * the result into an outcome, and Show picks that outcome's message. The checks run in that order,
 * so a short file is only reported after a download that counted as successful.
 */
#include "update/program_update.h"

#include <fstream>
#include <system_error>

#include "log/messages.h"
#include "platform/http_download.h"
#include "platform/path_text.h"
#include "text/cp1252.h"
#include "text/ui_texts.h"
#include "update/download_client.h"
#include "update/program_version.h"
#include "update/update_source.h"

namespace vmk::update {

namespace {

namespace fs = std::filesystem;
using text::Ui;
using text::UiText;

bool FolderIsWritable(const fs::path& folder) {
  const fs::path probe = folder / "delme.txt";
  // Append mode creates the probe without truncating; it is removed only when opening succeeded,
  // and a failed removal is ignored.
  const bool opened = std::ofstream(probe, std::ios::binary | std::ios::app).is_open();
  std::error_code ignored;
  if (opened) fs::remove(probe, ignored);
  return opened;
}

bool Download(const std::string& url, const fs::path& setup, bool proxyState) {
  if (!proxyState) return platform::PlainHttpDownload(url, setup);
  // The client's own result is not used; success is judged from the file on disk, as a size read
  // without error that is not zero.
  DownloadToFile(url, setup);
  std::error_code error;
  return fs::file_size(setup, error) != 0 && !error;
}

bool IsShort(const fs::path& setup) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(setup, error);
  // A size that cannot be read counts as short, as does anything under kMinimumSetupSize.
  return error || size < kMinimumSetupSize;
}

void Show(platform::Dialogs& dialogs, SetupDownload outcome, const fs::path& setup, bool proxyState) {
  switch (outcome) {
    case SetupDownload::NoWriteAccess:
      log::ShowMessage(dialogs, UiText(Ui::MsgLoginAsAdministrator), proxyState ? "0" : "1",
                       proxyState ? "MF337" : "MF265", "16");
      return;
    case SetupDownload::Failed:
      log::ShowMessage(dialogs,
                       UiText(Ui::MsgSetupDownloadFailed) + "\r" + UiText(Ui::ProgramUpdateCheckConnection) +
                           "\r" + UiText(Ui::ProgramUpdateCheckFirewall) + "\r" + UiText(Ui::ErrorCodeMF107),
                       "-1", "MF107", "16");
      return;
    case SetupDownload::ShortFile:
      log::ShowMessage(dialogs, UiText(Ui::MsgSetupFileDefective) + "\r" + UiText(Ui::ErrorCodeMF111), "-1",
                       "MF111", "16");
      return;
    case SetupDownload::Downloaded:
      log::ShowMessage(dialogs,
                       UiText(Ui::MsgSetupDownloaded) + text::Win1252(" ´") + "\r" +
                           platform::PathForDisplay(setup) + (proxyState ? text::Win1252("´") : "`"),
                       "1", proxyState ? "MF327" : "MF262", proxyState ? "16" : "64");
      return;
  }
}

SetupDownload Fetch(const fs::path& setupFolder, const std::string& updateServer, bool proxyState) {
  if (!FolderIsWritable(setupFolder)) return SetupDownload::NoWriteAccess;
  const fs::path setup = setupFolder / kSetupFileName;
  // With no update server configured the URL is empty, so the download fails and the outcome is
  // Failed.
  const std::string url = UpdateSourceUrl(updateServer, kSetupPath);
  if (!Download(url, setup, proxyState)) return SetupDownload::Failed;
  return IsShort(setup) ? SetupDownload::ShortFile : SetupDownload::Downloaded;
}

}  // namespace

bool IsProgramUpdateOffered(int versionNumber) {
  // Strictly greater, so the running version itself is never offered.
  return versionNumber > kProgramVersionNumber;
}

SetupDownload DownloadProgramUpdate(platform::Dialogs& dialogs, const fs::path& setupFolder,
                                    const std::string& updateServer, bool proxyState) {
  // Made absolute once, so the message shows the complete path and it names the same file Fetch
  // wrote.
  const fs::path folder = fs::absolute(setupFolder);
  const SetupDownload outcome = Fetch(folder, updateServer, proxyState);
  Show(dialogs, outcome, folder / kSetupFileName, proxyState);
  return outcome;
}

}  // namespace vmk::update
