/*
 * Builds the list-search page: a table of screened records above, the matched list entries of the
 * chosen record below with two decision buttons, and the run's buttons, switches and labels
 * underneath. Both models are fed from the main window model. ListResultModel appends only the
 * rows it has not yet taken, and MatchedEntryModel replaces its rows only when they differ.
 * Choosing a record calls SelectListResultRow and renders its entries, and the decision buttons
 * pass the record's and the entry's index to DecideOnMatchedEntry. The Render methods read the
 * page state, status and switch back from the model, while the switches write their settings
 * through the window actions.
 */
#include "gui/list_search_page.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

#include "app/window_actions.h"
#include "gui/qt_text.h"
#include "gui/work_page_parts.h"

namespace vmk::gui {

namespace {

using text::Ui;

// One width per result column, in the order of the nine headers the result model sets up.
constexpr int kColumnWidths[] = {100, 100, 100, 100, 40, 40, 40, 40, 80};
// Liste, Nummer, Name, Gefunden, Status; "Entscheidung" takes the rest of the width.
constexpr int kDetailColumnWidths[] = {40, 80, 170, 140, 55};

// The result list above and the details below share the height the buttons leave free; the decision
// buttons stand beside the details.
constexpr QRect kResultTable(5, 5, 735, 165);
constexpr QRect kDetailsCaption(5, 172, 735, 18);
// At 600 pixels wide the details end 5 pixels before the decision buttons at x 610, whose column
// ends at 740 like the tables above.
constexpr QRect kDetailsTable(5, 190, 600, 115);
constexpr QRect kNoHitButton(610, 190, 130, 26);
constexpr QRect kConfirmHitButton(610, 220, 130, 26);

// Both tables: whole rows, one at a time, read only, 18 pixels a row.
void SetUpTable(QTableView* table) {
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(18);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Single selection is what Decide relies on when it takes the first selected row.
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

}  // namespace

ListResultModel::ListResultModel(QObject* parent) : QAbstractTableModel(parent) {
  for (Ui header : {Ui::ColumnName1, Ui::ColumnName2, Ui::ColumnAddress1, Ui::ColumnAddress2, Ui::ColumnEU,
                    Ui::ColumnUN, Ui::ColumnUK, Ui::ColumnUS, Ui::ColumnSearchDate}) {
    headers_ << Caption(header);
  }
}

void ListResultModel::Follow(const app::MainWindowModel& model) {
  const std::size_t count = model.ListResultRowCount();
  // Fewer rows in the model than are held means the list was cleared or replaced, so the held rows
  // are dropped and read again from the start. For example, 5 held and 3 in the model give a reset
  // and then 3 inserted rows.
  if (count < rows_.size()) {
    beginResetModel();
    rows_.clear();
    endResetModel();
  }
  // Only rows from the held count on are asked for. With 3 held and 5 in the model, rows 3 and 4
  // are inserted and the view keeps its current row. Rows already held are not read again.
  const std::vector<app::ListResultRow> added = model.ListResultRowsFrom(rows_.size());
  // An empty insert would give a last row before the first, so nothing is signalled.
  if (added.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  for (const app::ListResultRow& row : added) {
    std::array<QString, 9> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = Qt1252(row[i]);
    rows_.push_back(std::move(cells));
  }
  endInsertRows();
}

int ListResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 9;
}

QVariant ListResultModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant ListResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return headers_.value(section);
}

MatchedEntryModel::MatchedEntryModel(QObject* parent) : QAbstractTableModel(parent) {
  for (Ui header : {Ui::ColumnMatchedList, Ui::ColumnMatchedNumber, Ui::ColumnMatchedName,
                    Ui::ColumnMatchedFound, Ui::ColumnMatchedState, Ui::ColumnMatchedVerdict}) {
    headers_ << Caption(header);
  }
}

void MatchedEntryModel::Show(const std::vector<app::MatchedEntryRow>& entries) {
  std::vector<std::array<QString, 6>> rows;
  for (const app::MatchedEntryRow& entry : entries) {
    rows.push_back({Qt1252(screening::Schema(entry.list).name), Qt1252(entry.number), Qt1252(entry.name),
                    Qt1252(entry.match), Qt1252(entry.state), Qt1252(entry.verdict)});
  }
  // Two rows are the same entry when their list name and number agree, whatever their state and
  // decision.
  const auto sameEntry = [](const std::array<QString, 6>& a, const std::array<QString, 6>& b) {
    return a[0] == b[0] && a[1] == b[1];
  };
  // Nothing changed, so no signal is sent and the selection and the buttons stay as they are.
  if (rows == rows_) return;
  // The same entries in the same order with new texts, such as a decision just recorded, are
  // updated in place. dataChanged keeps the view's selection, where a reset would clear it.
  if (!rows.empty() && rows.size() == rows_.size() &&
      std::equal(rows.begin(), rows.end(), rows_.begin(), sameEntry)) {
    rows_ = std::move(rows);
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  // A different set of entries resets the model. The view drops its selection, and the page's
  // modelReset connection disables the decision buttons with it.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int MatchedEntryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MatchedEntryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 6;
}

// Names and match texts can be longer than their column: the tooltip shows them whole.
QVariant MatchedEntryModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant MatchedEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return headers_.value(section);
}

ListSearchPage::ListSearchPage(app::AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  rows_ = new ListResultModel(this);
  table_ = new QTableView(this);
  table_->setModel(rows_);
  table_->setGeometry(kResultTable);
  SetUpTable(table_);
  for (int i = 0; i < 9; ++i) table_->setColumnWidth(i, kColumnWidths[i]);
  // The current row, not the selection, drives the details. An invalid current index still renders
  // them, which leaves the details empty.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid())
              app::SelectListResultRow(context_, static_cast<std::size_t>(current.row()));
            RenderDetails();
          });

  detailsCaption_ = new QLabel(Caption(Ui::MatchedEntriesCaption), this);
  detailsCaption_->setGeometry(kDetailsCaption);
  details_ = new MatchedEntryModel(this);
  detailsTable_ = new QTableView(this);
  detailsTable_->setModel(details_);
  detailsTable_->setGeometry(kDetailsTable);
  SetUpTable(detailsTable_);
  for (int i = 0; i < 5; ++i) detailsTable_->setColumnWidth(i, kDetailColumnWidths[i]);
  detailsTable_->horizontalHeader()->setStretchLastSection(true);
  // A click in the details changes the selection here. The reset in Show empties it, and the
  // modelReset connection brings the buttons in line with that.
  connect(detailsTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RenderDecisionButtons(); });
  connect(details_, &QAbstractItemModel::modelReset, this, [this] { RenderDecisionButtons(); });
  noHit_ = new QPushButton(Caption(Ui::ButtonNoHit), this);
  noHit_->setGeometry(kNoHitButton);
  confirmHit_ = new QPushButton(Caption(Ui::ButtonConfirmHit), this);
  confirmHit_->setGeometry(kConfirmHitButton);
  connect(noHit_, &QPushButton::clicked, this, [this] { Decide(lists::Verdict::NoHit); });
  connect(confirmHit_, &QPushButton::clicked, this, [this] { Decide(lists::Verdict::ConfirmedHit); });
  // Nothing is selected yet, so both decision buttons start disabled.
  RenderDecisionButtons();

  load_ = new QPushButton(Caption(Ui::ButtonLoadListFile), this);
  load_->setGeometry(5, 310, 125, 26);
  start_ = new QPushButton(Caption(Ui::ButtonStartListSearch), this);
  start_->setGeometry(135, 310, 125, 26);
  // Stop sits on Start's exact geometry and starts hidden; RenderPage decides which of the two
  // shows.
  stop_ = new QPushButton(Caption(Ui::ButtonStopListSearch), this);
  stop_->setGeometry(135, 310, 125, 26);
  stop_->hide();
  pdfFolder_ = new QPushButton(Caption(Ui::ButtonPdfFolder), this);
  pdfFolder_->setGeometry(265, 310, 125, 26);
  connect(load_, &QPushButton::clicked, this, &ListSearchPage::LoadRequested);
  connect(start_, &QPushButton::clicked, this, &ListSearchPage::StartRequested);
  connect(stop_, &QPushButton::clicked, this, &ListSearchPage::StopRequested);
  connect(pdfFolder_, &QPushButton::clicked, this, [this] { app::OpenReportFromSaveFolder(context_); });
  AddLogo(this, QRect(615, 310, 125, 50), context.programDirectory);

  onlyHits_ = new QCheckBox(Caption(Ui::CheckListHitsOnly), this);
  onlyHits_->setGeometry(5, 342, 600, 22);
  connect(onlyHits_, &QCheckBox::clicked, this,
          [this](bool on) { app::SetOnlyListHitsSwitch(context_, on); });
  // Beside the buttons of the run, between "PDF Verzeichnis" and the logo.
  ignoreAddresses_ = new QCheckBox(Caption(Ui::CheckIgnoreAddresses), this);
  ignoreAddresses_->setGeometry(398, 312, 212, 22);
  connect(ignoreAddresses_, &QCheckBox::clicked, this,
          [this](bool on) { app::SetIgnoreAddressesSwitch(context_, on); });
  keepMasterData_ = new QCheckBox(Caption(Ui::CheckKeepMasterData), this);
  keepMasterData_->setGeometry(398, 364, 212, 22);
  connect(keepMasterData_, &QCheckBox::clicked, this,
          [this](bool on) { app::SetKeepMasterDataSwitch(context_, on); });
  listFile_ = new QLabel(this);
  listFile_->setGeometry(5, 366, 390, 20);
  processed_ = new QLabel(this);
  processed_->setGeometry(5, 388, 600, 20);
  status_ = new QLabel(this);
  status_->setGeometry(5, 408, 400, 18);
  reviewSummary_ = new QLabel(this);
  reviewSummary_->setGeometry(5, 426, 495, 16);
  AddVersionLabel(this, QRect(505, 420, 235, 18));
}

// A cleared list resets the table and with it the current row, without a signal: the details follow here.
void ListSearchPage::RenderRows() {
  rows_->Follow(context_.model);
  RenderDetails();
}

// Rows added during a run leave the chosen row and its details as they are; a decision taken on one of
// its entries shows in its cells.
void ListSearchPage::RenderDetails() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  // A change of record first empties the details. This way Show resets the model and the old
  // selection goes, even when the new record's entries have the same lists and numbers. On the
  // same record this step is skipped, so a selection survives a decision: for example, staying on
  // row 2 keeps entry 1 chosen.
  if (row != detailsRow_) details_->Show({});
  detailsRow_ = row;
  details_->Show(row >= 0 ? context_.model.ListResultEntries(static_cast<std::size_t>(row))
                          : std::vector<app::MatchedEntryRow>{});
}

void ListSearchPage::RenderDecisionButtons() {
  const bool chosen = detailsTable_->selectionModel()->hasSelection();
  noHit_->setEnabled(chosen);
  confirmHit_->setEnabled(chosen);
}

void ListSearchPage::Decide(lists::Verdict verdict) {
  // Single selection leaves at most one selected row. It is taken as the entry index within the
  // record that detailsRow_ remembers.
  const QModelIndexList chosen = detailsTable_->selectionModel()->selectedRows();
  // With no record shown or no entry chosen, nothing is recorded.
  if (detailsRow_ < 0 || chosen.isEmpty()) return;
  app::DecideOnMatchedEntry(context_, static_cast<std::size_t>(detailsRow_),
                            static_cast<std::size_t>(chosen.first().row()), verdict);
}

void ListSearchPage::RenderPage() {
  const app::ListSearchPageState page = context_.model.ListSearchPage();
  listFile_->setText(Caption(Ui::ListFileLabel) + " " + Qt1252(page.listFileText));
  listFile_->setToolTip(Qt1252(page.listFileText));
  // An empty processed text still shows the caption followed by a space.
  processed_->setText(page.processedText.empty() ? Caption(Ui::ProcessedLabel) + " "
                                                 : Qt1252(page.processedText));
  load_->setEnabled(page.loadButtonEnabled);
  // A run screens every record alike: the switch holds still while one is going.
  ignoreAddresses_->setChecked(page.ignoreAddresses);
  ignoreAddresses_->setEnabled(page.startButtonEnabled && !page.stopButtonVisible);
  keepMasterData_->setChecked(page.keepMasterData);
  // Keep master data follows the same rule as ignore addresses: it is enabled only while a run can
  // start and none is going.
  keepMasterData_->setEnabled(page.startButtonEnabled && !page.stopButtonVisible);
  reviewSummary_->setText(Qt1252(page.reviewSummary));
  start_->setEnabled(page.startButtonEnabled);
  // The stop flag decides which of the two stacked buttons shows. Start can also be visible but
  // disabled.
  start_->setVisible(!page.stopButtonVisible);
  stop_->setVisible(page.stopButtonVisible);
}

void ListSearchPage::RenderStatus() {
  status_->setText(Qt1252(context_.model.PageStatusText()));
  // The model's colour becomes the label's text colour through a style sheet, with its name giving
  // a #rrggbb value.
  status_->setStyleSheet(QString("QLabel { color: %1; font-weight: bold; }")
                             .arg(ToQColor(context_.model.PageStatusColour()).name()));
}

void ListSearchPage::RenderSwitch() {
  // Only the list-hits switch is read back here; the page's other two switches follow in
  // RenderPage.
  onlyHits_->setChecked(context_.model.SetupPages().onlyListHits);
}

}  // namespace vmk::gui
