/*
 * Carries out the main window's actions: panel and tab switching, setup pages, the save folder,
 * reviewing matched list entries, and the setup switches, proxy, mail and batch settings. Most
 * setting actions write the settings binding first and then mirror the value into the window model
 * through its Edit callbacks. Review decisions go to a review store file in the working directory.
 * After a decision is stored or withdrawn, ShowEntryReview updates every matching result row.
 * RefreshReviewedHits then rebuilds the reviewed-hits page by repeating its last search.
 */
#include "app/window_actions.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "app/mail_binding.h"
#include "app/single_search_run.h"
#include "log/messages.h"
#include "platform/path_text.h"
#include "text/cp1252.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"
#include "update/program_update.h"

namespace vmk::app {

namespace {

using namespace std::chrono_literals;
using text::Ui;
using text::UiText;

// Files opened from the program directory: the help file by OpenHelpFile, the viewer by the
// search-history setup row, and the support tool by StartOnlineSupport.
constexpr const char* kHelpFile = "VMK21.chm";
constexpr const char* kHistoryViewer = "Sichtwerk.exe";
constexpr const char* kRemoteSupport = "ZoraduRA_de.exe";

// Pads a frame caption with two blanks on each side.
std::string Framed(const std::string& caption) {
  return "  " + caption + "  ";
}

// The hit-report frame's list names, EU to US.
std::string ListName(int list) {
  // Indexed by list number, so the list must be 0 to 3: 0 gives the EU name and 3 the US name.
  static constexpr Ui kNames[] = {Ui::ReportListEU, Ui::ReportListUN, Ui::ReportListBoE, Ui::ReportListUS};
  return UiText(kNames[list]);
}

// The list number serves both as the side tab's value and as the shown hit report. For example,
// list 3 shows report 3 under the US list name, with the list side panel hidden and the single
// search as work page.
void ApplyListTab(PanelState& panels, int list) {
  panels.listSidePanelVisible = false;
  panels.sideTab = static_cast<SideTab>(list);
  panels.shownHitReport = list;
  panels.hitFrameCaption = Framed(ListName(list));
  panels.workPage = WorkPage::SingleSearch;
}

void ShowSetupPage(AppContext& context, SetupPage page, const std::string& caption) {
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.front = page; });
  context.model.EditPanels([&](PanelState& panels) { panels.setupFrameCaption = Framed(caption); });
}

void Box(AppContext& context, Ui title, Ui message, int icon) {
  context.dialogs.MessageBox(UiText(title), UiText(message), icon);
}

// Switches are stored as the texts "1" and "0"; the start-up treats only "1" as on.
const char* OnOff(bool on) {
  return on ? "1" : "0";
}

// The address field's text as a dotted IPv4 address; an empty or missing part counts as 0.
std::string DottedAddress(const std::string& field) {
  std::string address;
  std::size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    // Past the last dot, start is one beyond the end, so find and substr are skipped and every
    // remaining part reads as empty.
    const std::size_t dot = start <= field.size() ? field.find('.', start) : std::string::npos;
    const std::string number = start <= field.size() ? field.substr(start, dot - start) : "";
    int value = 0;
    // A part without leading digits leaves value at 0, and the mask keeps only the low byte, so
    // "300" becomes 44.
    std::from_chars(number.data(), number.data() + number.size(), value);
    address += (part > 0 ? "." : "") + std::to_string(value & 0xFF);
    start = dot == std::string::npos ? field.size() + 1 : dot + 1;
  }
  return address;
}

lists::ReviewStore ReviewStoreOf(const AppContext& context) {
  // A fresh store object on each call, always on the same file in the working directory, so every
  // run using that folder sees the same decisions.
  return lists::ReviewStore(context.workingDirectory / lists::kReviewFile);
}

// Who decides or withdraws: the firm of the personalisation and the user logged in.
lists::Reviewer CurrentReviewer(const AppContext& context) {
  return {context.model.Personalisation()[0], lists::LoginName()};
}

// Whom a decision is about, for the officer's eyes: the customer number, or without one the terms given.
std::string CustomerText(const lists::Customer& customer) {
  if (!customer.id.empty()) return customer.id;
  // Without an id, the non-empty terms are joined by " / ": {"Meier", "", "Berlin"} gives "Meier /
  // Berlin". All terms empty gives "".
  std::string text;
  for (const std::string& term : customer.terms) {
    if (term.empty()) continue;
    text += (text.empty() ? "" : " / ") + term;
  }
  return text;
}

std::string UserText(const lists::Reviewer& reviewer) {
  // Gives "name (login)", or whichever of the two is non-empty.
  if (reviewer.login.empty()) return reviewer.name;
  if (reviewer.name.empty()) return reviewer.login;
  return reviewer.name + " (" + reviewer.login + ")";
}

// A reason of several lines in one table cell.
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly followed by LF is dropped so the pair becomes one blank; a lone CR or LF each
    // becomes a blank. "a\r\nb" gives "a b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

// The reason without the blanks and line breaks around it; "" when it holds nothing else.
std::string Trimmed(const std::string& text) {
  constexpr const char* kBlank = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string::npos) return "";
  // The length runs from the first to the last non-blank character inclusive.
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// "Kunde: ...", "Eintrag: <Liste> <Nummer> <Name>" and "Entscheidung: ...", one line each.
std::string DecisionLines(const std::string& customer, const std::string& list, const std::string& number,
                          const std::string& name, const std::string& verdict) {
  // The decision prompt and the withdraw question both use these lines. Withdraw passes the first
  // five table cells, which ReviewedRowOf fills in this same order.
  return UiText(Ui::ReasonCustomerLabel) + " " + customer + "\r" + UiText(Ui::ReasonEntryLabel) + " " + list +
         " " + number + " " + name + "\r" + UiText(Ui::ReasonVerdictLabel) + " " + verdict;
}

ReviewedHitRow ReviewedRowOf(const lists::Decision& decision) {
  // A decision marked as reopened shows as Changed, any other as Reviewed.
  const lists::ReviewState state =
      decision.reopened ? lists::ReviewState::Changed : lists::ReviewState::Reviewed;
  ReviewedHitRow row;
  row.customer = decision.customer;
  row.list = decision.list;
  row.number = decision.number;
  // Nine cells. The time is stored as wall-clock seconds and converted back only for display.
  row.cells = {CustomerText(decision.customer),
               screening::Schema(decision.list).name,
               decision.number,
               decision.name,
               lists::VerdictText(decision.verdict),
               OneLine(decision.reason),
               UserText(decision.reviewer),
               text::FormatDate("%dd.%mm.%yyyy %hh:%ii", text::FromWallSeconds(decision.time)),
               lists::ReviewStateText(state)};
  return row;
}

// How an entry stands, in every result row about the same customer whose record matched it.
void ShowEntryReview(AppContext& context, const lists::Customer& customer, screening::ListId list,
                     const std::string& number, lists::ReviewState state, const std::string& verdict) {
  // The key is computed once and compared per row, so only rows about the same customer change.
  const std::string key = lists::CustomerKey(customer);
  const std::string stateText = lists::ReviewStateText(state);
  const std::size_t rows = context.model.ListResultRowCount();
  for (std::size_t row = 0; row < rows; ++row) {
    const std::vector<MatchedEntryRow> entries = context.model.ListResultEntries(row);
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
      if (entries[entry].list != list || entries[entry].number != number) continue;
      // Customers are per row, so leaving the inner loop skips the whole row of another customer
      // at its first matching entry.
      if (lists::CustomerKey(context.model.ListResultCustomer(row)) != key) break;
      context.model.SetListResultEntryReview(row, entry, stateText, verdict);
    }
  }
}

std::string PhoneticOptionCaption(int mode) {
  // Modes 1 to 4 have their own captions; any other number shows plain text.
  switch (mode) {
    case 1:
      return UiText(Ui::OptionSoundex);
    case 2:
      return UiText(Ui::OptionMetaphone);
    case 3:
      return UiText(Ui::ModeAllPhonetics);
    case 4:
      return UiText(Ui::OptionSimilarity);
    default:
      return UiText(Ui::OptionPlainText);
  }
}

}  // namespace

void SelectSideTab(AppContext& context, SideTab tab) {
  // The news page hides any hit report (-1) and also selects the news row of the setup list.
  if (tab == SideTab::SetupNews) {
    context.model.EditPanels([](PanelState& panels) {
      panels.sideTab = SideTab::SetupNews;
      panels.shownHitReport = -1;
      panels.workPage = WorkPage::SetupNews;
    });
    SelectSetupRow(context, SetupRow::News);
    return;
  }
  // Any other tab is taken as a list number for ApplyListTab.
  context.model.EditPanels([&](PanelState& panels) { ApplyListTab(panels, static_cast<int>(tab)); });
}

void SelectWorkPage(AppContext& context, WorkPage page) {
  context.model.EditPanels([&](PanelState& panels) {
    switch (page) {
      case WorkPage::SingleSearch:
        // The single search page always comes back on list 0's report.
        ApplyListTab(panels, 0);
        break;
      case WorkPage::ListSearch:
        panels.listSidePanelVisible = true;
        panels.listSideTab = ListSideTab::ListSearch;
        panels.workPage = WorkPage::ListSearch;
        break;
      case WorkPage::ReviewedHits:
        panels.workPage = WorkPage::ReviewedHits;
        break;
      case WorkPage::SetupNews:
        panels.listSidePanelVisible = false;
        panels.sideTab = SideTab::SetupNews;
        panels.workPage = WorkPage::SetupNews;
        break;
    }
  });
  // Decisions may have been taken meanwhile by another run or user of the same folder.
  if (page == WorkPage::ReviewedHits) RefreshReviewedHits(context);
}

void SelectListSideTab(AppContext& context, ListSideTab tab) {
  context.model.EditPanels([&](PanelState& panels) {
    panels.listSideTab = tab;
    if (tab == ListSideTab::ListSearch) {
      panels.workPage = WorkPage::ListSearch;
      return;
    }
    // The side panel comes back on its last list tab; the work page stays on the list search.
    panels.listSidePanelVisible = false;
    panels.sideTab = SideTab::US;
  });
}

void SelectSetupRow(AppContext& context, SetupRow row) {
  // Four rows bring a setup page to the front with its caption. The search-history row instead
  // opens the external viewer and leaves the pages as they are.
  switch (row) {
    case SetupRow::News:
      ShowSetupPage(context, SetupPage::News, UiText(Ui::SetupRowNews));
      break;
    case SetupRow::Personalise:
      ShowSetupPage(context, SetupPage::Personalisation, UiText(Ui::SetupRowPersonalise));
      break;
    case SetupRow::Update:
      ShowSetupPage(context, SetupPage::Update, UiText(Ui::SetupRowUpdate));
      break;
    case SetupRow::ProgramSettings:
      ShowSetupPage(context, SetupPage::Settings, UiText(Ui::TabSearchSettings));
      break;
    case SetupRow::SearchHistory:
      context.desktop.Open(context.programDirectory / kHistoryViewer);
      break;
  }
}

void ShowUpdatePage(AppContext& context) {
  // Its caption is a fixed text, not one of the UI texts.
  ShowSetupPage(context, SetupPage::Update, "Update");
}

std::string SavePathLabelText(const std::string& savePath) {
  return UiText(Ui::SavePathLabel) + "   " + savePath;
}

void ChooseSaveFolder(AppContext& context) {
  const std::optional<std::string> folder =
      context.dialogs.ChooseFolder(UiText(Ui::TitleChooseSavePath), context.model.SavePath());
  // A cancelled dialog stores nothing, but the label is rebuilt from the model's path either way.
  if (folder) {
    context.settings.WriteSavePath(*folder);
    context.model.SetSavePath(*folder);
  }
  const std::string label = SavePathLabelText(context.model.SavePath());
  context.model.EditPanels([&](PanelState& panels) { panels.savePathLabel = label; });
}

void OpenReportFromSaveFolder(AppContext& context) {
  // The dialog starts in the save folder with the PDF filter; a cancelled dialog opens nothing.
  const std::optional<std::string> file = context.dialogs.ChooseOpenFile(
      UiText(Ui::TitleOpenPdf), "", UiText(Ui::PdfFileFilter), context.model.SavePath());
  if (file) context.desktop.Open(platform::PathFromText(*file));
}

void SelectListResultRow(AppContext& context, std::size_t row) {
  // These are the rows from the given one onward; only the first is used. Its first four cells
  // become the search fields. A row past the end gives nothing.
  const std::vector<ListResultRow> rows = context.model.ListResultRowsFrom(row);
  if (rows.empty()) return;
  context.model.SetSearchFields({rows[0][0], rows[0][1], rows[0][2], rows[0][3]});
}

void DecideOnMatchedEntry(AppContext& context, std::size_t row, std::size_t entry, lists::Verdict verdict) {
  const std::vector<MatchedEntryRow> entries = context.model.ListResultEntries(row);
  // A stale entry index is ignored.
  if (entry >= entries.size()) return;
  const MatchedEntryRow& matched = entries[entry];
  // Without a list number and a fingerprint the store cannot identify the entry, so the user is
  // told and nothing is asked.
  if (matched.number.empty() || matched.fingerprint.empty()) {
    log::ShowMessage(context.dialogs, UiText(Ui::MsgEntryCannotBeDecided), "0", "MF1762", "48");
    return;
  }
  const lists::Customer customer = context.model.ListResultCustomer(row);
  const std::string prompt = DecisionLines(CustomerText(customer), screening::Schema(matched.list).name,
                                           matched.number, matched.name, lists::VerdictText(verdict)) +
                             "\r\r" + UiText(Ui::MsgEnterReason);
  const std::optional<std::string> answer = context.dialogs.AskText(UiText(Ui::TitleDecisionReason), prompt);
  // A cancelled dialog counts like a blank reason, so every stored decision carries a non-blank
  // reason.
  const std::string reason = answer ? Trimmed(*answer) : "";
  if (reason.empty()) return;

  lists::Decision decision;
  decision.customer = customer;
  decision.list = matched.list;
  decision.number = matched.number;
  decision.name = matched.name;
  decision.fingerprint = matched.fingerprint;
  decision.verdict = verdict;
  decision.reason = reason;
  decision.reviewer = CurrentReviewer(context);
  // Wall-clock seconds, which ReviewedRowOf turns back into a date.
  decision.time = text::WallSeconds(context.clock.Now());
  const lists::ReviewStore store = ReviewStoreOf(context);
  // When storing fails, the result rows and the reviewed-hits page stay unchanged and the message
  // names the store file.
  if (!store.Decide(decision)) {
    log::ShowMessage(context.dialogs,
                     UiText(Ui::MsgDecisionNotStored) + "\r" + platform::PathForDisplay(store.File()), "-1",
                     "MF1760", "16");
    return;
  }
  // Only rows about this customer and this list entry change, showing Reviewed and the verdict.
  ShowEntryReview(context, customer, matched.list, matched.number, lists::ReviewState::Reviewed,
                  lists::VerdictText(verdict));
  RefreshReviewedHits(context);
}

void SearchReviewedHits(AppContext& context, const std::string& search) {
  std::vector<ReviewedHitRow> rows;
  // The store filters by the search text. Keeping that text on the page lets RefreshReviewedHits
  // repeat the same search.
  for (const lists::Decision& decision : ReviewStoreOf(context).Decisions(search))
    rows.push_back(ReviewedRowOf(decision));
  context.model.EditReviewedHits([&](ReviewedHitsState& page) {
    page.search = search;
    page.rows = std::move(rows);
  });
}

void RefreshReviewedHits(AppContext& context) {
  SearchReviewedHits(context, context.model.ReviewedHits().search);
}

void WithdrawReviewedHit(AppContext& context, std::size_t row) {
  // A copy of the page, so the row stays readable while the model changes below.
  const ReviewedHitsState page = context.model.ReviewedHits();
  if (row >= page.rows.size()) return;
  const ReviewedHitRow& hit = page.rows[row];
  const auto& cells = hit.cells;
  const std::string question = UiText(Ui::MsgWithdrawDecision) + "\r\r" +
                               DecisionLines(cells[0], cells[1], cells[2], cells[3], cells[4]) + "\r\r" +
                               UiText(Ui::MsgWithdrawnEntryOpen);
  if (!context.dialogs.AskYesNo(UiText(Ui::TitleWithdrawDecision), question, false)) return;
  const lists::ReviewStore store = ReviewStoreOf(context);
  // Withdrawal is recorded with the current reviewer and time. On success the matching result rows
  // show Open with no verdict.
  if (store.Withdraw(hit.customer, hit.list, hit.number, CurrentReviewer(context),
                     text::WallSeconds(context.clock.Now()))) {
    ShowEntryReview(context, hit.customer, hit.list, hit.number, lists::ReviewState::Open, "");
  } else {
    log::ShowMessage(context.dialogs,
                     UiText(Ui::MsgDecisionNotWithdrawn) + "\r" + platform::PathForDisplay(store.File()),
                     "-1", "MF1761", "16");
  }
  // The page is refreshed whether or not the withdrawal was stored.
  RefreshReviewedHits(context);
}

void OpenHelpFile(AppContext& context) {
  context.desktop.Open(context.programDirectory / kHelpFile);
}

void StartOnlineSupport(AppContext& context) {
  context.desktop.Open(context.programDirectory / kRemoteSupport);
}

void MarkSingleSearchActive(AppContext& context) {
  // The start button keeps its visibility; only its second state is set to false.
  context.model.SetStartButton(context.model.StartButtonVisible(), false);
  context.model.SetPageStatus(UiText(Ui::SearchActive));
  context.model.SetPageStatusColour(kStatusDarkRed);
  // The pause comes before the search so that the window, painting in its own loop, can show the
  // red status first.
  context.clock.Pause(100ms);
}

void StartSingleSearch(AppContext& context) {
  MarkSingleSearchActive(context);
  RunSingleSearch(context);
}

void SetOpenPdfSwitch(AppContext& context, bool on) {
  // Each switch below writes its setting first and then the model. This one and the CSV,
  // whitelist, address and master-data switches store "1"/"0" text; the only-list-hits and
  // proxy-storage switches store the numbers 1/0.
  context.settings.WritePDFAnzeige(OnOff(on));
  context.model.SetOpenPdfAfterSearch(on);
}

void SetCsvExportSwitch(AppContext& context, bool on) {
  context.settings.WriteCSVExport(OnOff(on));
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.csvExport = on; });
}

void SetWhitelistFilterSwitch(AppContext& context, bool on) {
  context.settings.WriteWhiteList(OnOff(on));
  context.model.SetWhitelistSwitch(on);
  const std::string label = "White List : " + UiText(on ? Ui::StateEnabled : Ui::StateDisabled);
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.whitelistLabel = label; });
}

void SetOnlyListHitsSwitch(AppContext& context, bool on) {
  context.settings.SetNurListenTreffer(on ? 1 : 0);
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.onlyListHits = on; });
}

void SetIgnoreAddressesSwitch(AppContext& context, bool on) {
  context.settings.WriteAdressenNichtAbgleichen(OnOff(on));
  context.model.EditListSearchPage([&](ListSearchPageState& page) { page.ignoreAddresses = on; });
}

void SetKeepMasterDataSwitch(AppContext& context, bool on) {
  context.settings.WriteStammdatenBehalten(OnOff(on));
  context.model.EditListSearchPage([&](ListSearchPageState& page) { page.keepMasterData = on; });
}

void SetProxyStorageSwitch(AppContext& context, bool on) {
  context.settings.SetProxyStorage(on ? 1 : 0);
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.proxyStorage = on; });
}

void SelectPhoneticOption(AppContext& context, int mode) {
  context.settings.WritePhonetik(std::to_string(mode));
  // The search mode changes at once for the next search, not only after a restart.
  context.search.mode = mode;
  const std::string label = UiText(Ui::PhoneticLabel) + "   " + PhoneticOptionCaption(mode);
  context.model.EditSetupPages([&](SetupPagesState& pages) {
    pages.phoneticMode = mode;
    pages.phoneticLabel = label;
  });
}

void SetSimilarityThreshold(AppContext& context, int percent) {
  // Input outside the bounds is pulled to the nearest one. The stored text therefore always passes
  // SimilarityThresholdOf at the next start instead of falling back to the default.
  const int threshold = std::clamp(percent, kMinSimilarityThreshold, kMaxSimilarityThreshold);
  context.settings.WriteAehnlichkeitsschwelle(std::to_string(threshold));
  context.search.similarityThreshold = threshold;
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.similarityThreshold = threshold; });
}

void ConfirmPersonalisation(AppContext& context, const std::array<std::string, 6>& fields) {
  for (const std::string& field : fields) {
    // All six fields are required here, the department included. One empty field shows a warning
    // and stores nothing.
    if (field.empty()) return Box(context, Ui::TitleNotice, Ui::MsgFillAllFields, platform::kIconWarning);
  }
  {
    // The six writes and the installation id, read back from the written values, happen within one
    // settings group.
    SettingsBinding::Group group(context.settings);
    for (int n = 1; n <= 6; ++n) context.settings.WritePerson(n, fields[static_cast<std::size_t>(n - 1)]);
    context.installationId = InstallationId(context.settings);
  }
  context.model.SetPersonalisation(fields);
  Box(context, Ui::TitleNotice, Ui::MsgPersonalisationSaved, platform::kIconInformation);
}

void DownloadUpdate(AppContext& context, const std::string& updateServer) {
  // The download follows the proxy state currently shown on the setup pages.
  update::DownloadProgramUpdate(context.dialogs, context.storeDirectory, updateServer,
                                context.model.SetupPages().proxyState);
}

std::string SupportMessageTemplate(const platform::Clock& clock) {
  const std::string lines[] = {text::FormatDate("%dd.%mm.%yyyy", clock.Now()),
                               "",
                               "!!!!!   Support Anfrage Veldmark   !!!!!",
                               "",
                               "",
                               "Sehr geehrtes Veldmark Support-Team,",
                               "",
                               "",
                               "(Bitte geben Sie hier Ihre Anfrage ein)",
                               "",
                               text::Win1252("Mit freundlichen Grüssen"),
                               ""};
  // The twelve lines are joined with CR. The last line is empty, so the text ends with a CR.
  std::string text = lines[0];
  for (std::size_t i = 1; i < std::size(lines); ++i) text += "\r" + lines[i];
  return text;
}

void SwitchProxy(AppContext& context, const std::string& address, const std::string& port) {
  const SetupPagesState pages = context.model.SetupPages();
  const int storage = pages.proxyStorage ? 1 : 0;
  if (!pages.proxyState) {
    context.settings.SetProxyInfo(DottedAddress(address) + ":" + port, storage);
    Box(context, Ui::ProxySettings, Ui::MsgProxyStored, platform::kIconInformation);
    context.model.EditSetupPages([&](SetupPagesState& state) {
      state.proxyState = true;
      state.proxyButtonCaption = UiText(Ui::ButtonProxyOff);
      state.proxyAddress = DottedAddress(address);
      state.proxyPort = port;
    });
    return;
  }
  context.settings.SetProxyInfo("", storage);
  Box(context, Ui::ProxySettings, Ui::MsgProxyDisabled, platform::kIconInformation);
  context.model.EditSetupPages([](SetupPagesState& state) {
    state.proxyState = false;
    state.proxyButtonCaption = UiText(Ui::ButtonProxyOn);
    state.proxyAddress.clear();
    state.proxyPort.clear();
  });
}

void SelectVendorMailServer(AppContext& context) {
  context.model.EditSetupPages([](SetupPagesState& pages) {
    pages.ownMailServer = false;
    pages.mailServer.clear();
    pages.mailPort.clear();
    pages.mailUser.clear();
  });
  // The status and the emptied mail data are written within one settings group. The start-up reads
  // server, port and user only when the status is 0.
  SettingsBinding::Group group(context.settings);
  context.settings.SetExtMailStatus(1);
  context.settings.ExtMail("", "", "", "");
}

void SelectOwnMailServer(AppContext& context) {
  // Only the status changes; the fields stay as they are until StoreOwnMailServer registers them.
  context.model.EditSetupPages([](SetupPagesState& pages) { pages.ownMailServer = true; });
  context.settings.SetExtMailStatus(0);
}

void StoreOwnMailServer(AppContext& context, const std::string& server, const std::string& port,
                        const std::string& user, const std::string& password, const std::string& repetition) {
  // Nothing is stored unless both password entries match. A result other than 1 from the library
  // also stops before the model changes, and the password is never kept in the model.
  if (password != repetition)
    return Box(context, Ui::TitleError, Ui::MsgPasswordsDiffer, platform::kIconStop);
  if (context.settings.ExtMail(server, port, user, password) != 1) {
    return Box(context, Ui::TitleError, Ui::MsgMailSettingsNotRegistered, platform::kIconStop);
  }
  context.model.EditSetupPages([&](SetupPagesState& pages) {
    pages.mailServer = server;
    pages.mailPort = port;
    pages.mailUser = user;
  });
  Box(context, Ui::TitleConfirmation, Ui::MsgMailSettingsRegistered, platform::kIconInformation);
}

void ChooseBatchPath(AppContext& context) {
  // The dialog starts at the save path; a cancelled dialog keeps the old batch path.
  const std::optional<std::string> folder =
      context.dialogs.ChooseFolder("Batch Pfad", context.model.SavePath());
  if (!folder) return;
  // The single-search batch result file is this path and the batch file name joined as text, with
  // no separator added between them.
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.batchPath = *folder; });
  context.settings.SetBatchPath(*folder);
}

void StoreBatchFile(AppContext& context, const std::string& file) {
  context.settings.SetBatchFile(file);
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.batchFile = file; });
}

void SelectBatchPdfOption(AppContext& context, const std::string& option) {
  context.settings.SetBatchPDFOption(option);
  // Kept in the context as well as in the settings and the page, as the start-up does when it
  // reads the option.
  context.batchPdfOption = option;
  context.model.EditSetupPages([&](SetupPagesState& pages) { pages.batchPdfOption = option; });
}

}  // namespace vmk::app
