/*
 * Holds the main window's state behind one mutex. Each getter returns a copy of its field taken
 * under the lock. Each setter goes through Change, which applies the edit under the lock, copies
 * the observer list and then calls every observer with the change's kind outside the lock.
 * Observers therefore see the state after the edit and may call getters back. The vectors of
 * result rows, matched entries and customers grow and clear together, so one row index addresses
 * all three.
 */
#include "app/main_window_model.h"

#include "text/ui_texts.h"

namespace vmk::app {

// Observers are copied while locked so the loop cannot be disturbed by one added at the same time.
// If apply throws, the lock_guard releases the mutex and no observer is called.
template <typename F>
void MainWindowModel::Change(ModelChange what, F&& apply) {
  std::vector<Observer> observers;
  {
    std::lock_guard lock(mutex_);
    apply();
    observers = observers_;
  }
  // Observers run outside the lock so they may read the model back.
  for (const Observer& observer : observers) observer(what);
}

void MainWindowModel::AddObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

std::array<std::string, 4> MainWindowModel::SearchFields() const {
  std::lock_guard lock(mutex_);
  return searchFields_;
}

void MainWindowModel::SetSearchFields(const std::array<std::string, 4>& fields) {
  Change(ModelChange::SearchFields, [&] { searchFields_ = fields; });
}

screening::HitReports MainWindowModel::HitReports() const {
  std::lock_guard lock(mutex_);
  return hitReports_;
}

void MainWindowModel::SetHitReports(const screening::HitReports& reports) {
  Change(ModelChange::HitReports, [&] { hitReports_ = reports; });
}

std::array<std::string, 4> MainWindowModel::ListDateLabels() const {
  std::lock_guard lock(mutex_);
  return listDateLabels_;
}

void MainWindowModel::SetListDates(const std::array<std::string, 4>& dates) {
  Change(ModelChange::ListDates, [&] {
    for (std::size_t i = 0; i < dates.size(); ++i) {
      // Each of the four labels is rebuilt as the DatabaseDateLabel text, one blank and that
      // list's date. An empty date leaves the label ending in the blank.
      listDateLabels_[i] = text::UiText(text::Ui::DatabaseDateLabel) + " " + dates[i];
    }
  });
}

std::string MainWindowModel::StatusText() const {
  std::lock_guard lock(mutex_);
  return statusText_;
}

void MainWindowModel::SetStatusText(const std::string& text1252) {
  Change(ModelChange::StatusText, [&] { statusText_ = text1252; });
}

std::string MainWindowModel::PageStatusText() const {
  std::lock_guard lock(mutex_);
  return pageStatusText_;
}

screening::Rgb MainWindowModel::PageStatusColour() const {
  std::lock_guard lock(mutex_);
  return pageStatusColour_;
}

// Text and colour report the same PageStatus kind, so an observer of PageStatus has to read both.
void MainWindowModel::SetPageStatus(const std::string& text1252) {
  Change(ModelChange::PageStatus, [&] { pageStatusText_ = text1252; });
}

void MainWindowModel::SetPageStatusColour(screening::Rgb colour) {
  Change(ModelChange::PageStatus, [&] { pageStatusColour_ = colour; });
}

bool MainWindowModel::StartButtonVisible() const {
  std::lock_guard lock(mutex_);
  return startButtonVisible_;
}

bool MainWindowModel::StartButtonEnabled() const {
  std::lock_guard lock(mutex_);
  return startButtonEnabled_;
}

void MainWindowModel::SetStartButton(bool visible, bool enabled) {
  Change(ModelChange::StartButton, [&] {
    startButtonVisible_ = visible;
    startButtonEnabled_ = enabled;
  });
}

bool MainWindowModel::WhitelistSwitch() const {
  std::lock_guard lock(mutex_);
  return whitelistSwitch_;
}

void MainWindowModel::SetWhitelistSwitch(bool on) {
  // Both switches report the Switches kind, so an observer cannot tell which one changed.
  Change(ModelChange::Switches, [&] { whitelistSwitch_ = on; });
}

bool MainWindowModel::OpenPdfAfterSearch() const {
  std::lock_guard lock(mutex_);
  return openPdfAfterSearch_;
}

void MainWindowModel::SetOpenPdfAfterSearch(bool on) {
  Change(ModelChange::Switches, [&] { openPdfAfterSearch_ = on; });
}

std::array<std::string, 6> MainWindowModel::Personalisation() const {
  std::lock_guard lock(mutex_);
  return personalisation_;
}

void MainWindowModel::SetPersonalisation(const std::array<std::string, 6>& person) {
  Change(ModelChange::Settings, [&] { personalisation_ = person; });
}

std::string MainWindowModel::SavePath() const {
  std::lock_guard lock(mutex_);
  return savePath_;
}

void MainWindowModel::SetSavePath(const std::string& path) {
  Change(ModelChange::Settings, [&] { savePath_ = path; });
}

std::array<SelectionPanel, 4> MainWindowModel::SelectionPanels() const {
  std::lock_guard lock(mutex_);
  return selectionPanels_;
}

void MainWindowModel::SetSelectionPanel(std::size_t list, const SelectionPanel& panel) {
  // at throws std::out_of_range for a list index above 3. The exception leaves through Change
  // before any observer is notified.
  Change(ModelChange::SelectionPanels, [&] { selectionPanels_.at(list) = panel; });
}

WindowFrame MainWindowModel::Window() const {
  std::lock_guard lock(mutex_);
  return window_;
}

// The edit runs while the mutex is held. It must not call back into the model, since std::mutex is
// not recursive and the call would deadlock. This holds for every Edit function here.
void MainWindowModel::EditWindow(const std::function<void(WindowFrame&)>& edit) {
  Change(ModelChange::Window, [&] { edit(window_); });
}

StatusBarState MainWindowModel::StatusBar() const {
  std::lock_guard lock(mutex_);
  return statusBar_;
}

void MainWindowModel::EditStatusBar(const std::function<void(StatusBarState&)>& edit) {
  Change(ModelChange::StatusBar, [&] { edit(statusBar_); });
}

SetupPagesState MainWindowModel::SetupPages() const {
  std::lock_guard lock(mutex_);
  return setupPages_;
}

void MainWindowModel::EditSetupPages(const std::function<void(SetupPagesState&)>& edit) {
  Change(ModelChange::SetupPages, [&] { edit(setupPages_); });
}

ListSearchPageState MainWindowModel::ListSearchPage() const {
  std::lock_guard lock(mutex_);
  return listSearchPage_;
}

void MainWindowModel::EditListSearchPage(const std::function<void(ListSearchPageState&)>& edit) {
  Change(ModelChange::ListSearchPage, [&] { edit(listSearchPage_); });
}

ImportWindowState MainWindowModel::ImportWindow() const {
  std::lock_guard lock(mutex_);
  return importWindow_;
}

void MainWindowModel::EditImportWindow(const std::function<void(ImportWindowState&)>& edit) {
  Change(ModelChange::ImportWindow, [&] { edit(importWindow_); });
}

std::vector<ListResultRow> MainWindowModel::ListResultRows() const {
  std::lock_guard lock(mutex_);
  return listResultRows_;
}

std::size_t MainWindowModel::ListResultRowCount() const {
  std::lock_guard lock(mutex_);
  // The count and a later ListResultRowsFrom are two separate locks, so rows may be added between
  // the two calls. A view should use the size of what it receives.
  return listResultRows_.size();
}

std::vector<ListResultRow> MainWindowModel::ListResultRowsFrom(std::size_t first) const {
  std::lock_guard lock(mutex_);
  // A start at or past the end gives an empty vector. With 5 rows, first 5 returns nothing and
  // first 3 returns rows 3 and 4.
  if (first >= listResultRows_.size()) return {};
  return {listResultRows_.begin() + static_cast<std::ptrdiff_t>(first), listResultRows_.end()};
}

PanelState MainWindowModel::Panels() const {
  std::lock_guard lock(mutex_);
  return panels_;
}

void MainWindowModel::EditPanels(const std::function<void(PanelState&)>& edit) {
  Change(ModelChange::Panels, [&] { edit(panels_); });
}

ReviewedHitsState MainWindowModel::ReviewedHits() const {
  std::lock_guard lock(mutex_);
  return reviewedHits_;
}

void MainWindowModel::EditReviewedHits(const std::function<void(ReviewedHitsState&)>& edit) {
  Change(ModelChange::ReviewedHits, [&] { edit(reviewedHits_); });
}

std::vector<MatchedEntryRow> MainWindowModel::ListResultEntries(std::size_t row) const {
  const std::lock_guard lock(mutex_);
  // A row past the entry vector yields an empty list instead of throwing.
  return row < listResultEntries_.size() ? listResultEntries_[row] : std::vector<MatchedEntryRow>{};
}

lists::Customer MainWindowModel::ListResultCustomer(std::size_t row) const {
  const std::lock_guard lock(mutex_);
  return row < listResultCustomers_.size() ? listResultCustomers_[row] : lists::Customer{};
}

void MainWindowModel::ClearListResultRows() {
  // All three vectors are cleared in one locked step so their lengths never differ.
  Change(ModelChange::ListResultRows, [&] {
    listResultRows_.clear();
    listResultEntries_.clear();
    listResultCustomers_.clear();
  });
}

void MainWindowModel::AddListResultRow(const ListResultRow& row, std::vector<MatchedEntryRow> entries,
                                       lists::Customer customer) {
  // Defaulted entries and customer still take a slot, which keeps the three vectors index-aligned
  // with the rows.
  Change(ModelChange::ListResultRows, [&] {
    listResultRows_.push_back(row);
    listResultEntries_.push_back(std::move(entries));
    listResultCustomers_.push_back(std::move(customer));
  });
}

void MainWindowModel::SetListResultEntryReview(std::size_t row, std::size_t entry, const std::string& state,
                                               const std::string& verdict) {
  Change(ModelChange::ListResultRows, [&] {
    // An out-of-range row or entry changes nothing. Observers are still notified with
    // ListResultRows, because Change notifies after every apply.
    if (row >= listResultEntries_.size() || entry >= listResultEntries_[row].size()) return;
    listResultEntries_[row][entry].state = state;
    listResultEntries_[row][entry].verdict = verdict;
  });
}

}  // namespace vmk::app
