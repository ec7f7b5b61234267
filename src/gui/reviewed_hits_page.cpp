/*
 * Shows the reviewed hits in a nine-column table fed from the window model. Typing in the search
 * field hands the text to the app layer at once; Render later reads the filtered state back,
 * rewrites the field only when it differs, and resets the table model. The withdraw button follows
 * the table's single-row selection and passes the chosen row's index, which is its position in the
 * list last rendered.
 */
#include "gui/reviewed_hits_page.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

#include "app/window_actions.h"
#include "gui/qt_text.h"
#include "gui/work_page_parts.h"

namespace vmk::gui {

namespace {

using text::Ui;

// Kunde, Liste, Nummer, Name, Entscheidung, Begründung, Benutzer, Datum; "Status" takes the rest.
constexpr int kColumnWidths[] = {100, 35, 65, 105, 112, 130, 110, 125};

}  // namespace

// Nine captions, one per column, in the order of the row cells.
ReviewedHitModel::ReviewedHitModel(QObject* parent) : QAbstractTableModel(parent) {
  for (Ui header : {Ui::ReviewedColumnCustomer, Ui::ReviewedColumnList, Ui::ReviewedColumnNumber,
                    Ui::ReviewedColumnName, Ui::ReviewedColumnVerdict, Ui::ReviewedColumnReason,
                    Ui::ReviewedColumnUser, Ui::ReviewedColumnDate, Ui::ReviewedColumnState}) {
    headers_ << Caption(header);
  }
}

void ReviewedHitModel::Show(const std::vector<app::ReviewedHitRow>& rows) {
  beginResetModel();
  rows_.clear();
  for (const app::ReviewedHitRow& row : rows) {
    std::array<QString, 9> cells;
    // Each row must bring at least nine cells; they are converted from Windows-1252 once here, not
    // on every paint.
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = Qt1252(row.cells[i]);
    rows_.push_back(std::move(cells));
  }
  endResetModel();
}

int ReviewedHitModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReviewedHitModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 9;
}

// Reasons and names are often longer than their column: the tooltip shows them whole.
QVariant ReviewedHitModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  // No range check: the view only asks for indexes inside rowCount and columnCount.
  return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant ReviewedHitModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // value() yields an empty string for a section beyond the nine captions.
  return headers_.value(section);
}

ReviewedHitsPage::ReviewedHitsPage(app::AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* label = new QLabel(Caption(Ui::ReviewedSearchLabel), this);
  label->setGeometry(5, 8, 50, 24);
  search_ = new QLineEdit(this);
  search_->setGeometry(60, 8, 320, 24);
  search_->setClearButtonEnabled(true);
  // textChanged also fires on setText, which is why Render blocks this field's signals when it
  // writes the text back.
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { app::SearchReviewedHits(context_, To1252(text)); });

  rows_ = new ReviewedHitModel(this);
  table_ = new QTableView(this);
  table_->setModel(rows_);
  table_->setGeometry(5, 40, 735, 325);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(18);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < 8; ++i) table_->setColumnWidth(i, kColumnWidths[i]);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Connected after setModel, since setting the model gives the view the selection model this must
  // follow.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RenderButton(); });

  withdraw_ = new QPushButton(Caption(Ui::ButtonWithdrawDecision), this);
  withdraw_->setGeometry(5, 372, 170, 26);
  connect(withdraw_, &QPushButton::clicked, this, [this] {
    const int row = ChosenRow();
    if (row >= 0) app::WithdrawReviewedHit(context_, static_cast<std::size_t>(row));
  });
  AddLogo(this, QRect(615, 372, 125, 44), context.programDirectory);
  AddVersionLabel(this, QRect(505, 420, 235, 18));
  // Starts disabled: no row is chosen yet.
  RenderButton();
}

// The list read anew drops the chosen row: a withdrawal is never aimed at a row that moved.
void ReviewedHitsPage::Render() {
  const app::ReviewedHitsState page = context_.model.ReviewedHits();
  const QString search = Qt1252(page.search);
  // Comparing in Windows-1252 form leaves the field alone while the person types, so the cursor
  // does not jump.
  if (To1252(search_->text()) != page.search) {
    const QSignalBlocker blocker(search_);
    search_->setText(search);
  }
  rows_->Show(page.rows);
  RenderButton();
}

int ReviewedHitsPage::ChosenRow() const {
  const QModelIndexList chosen = table_->selectionModel()->selectedRows();
  // Single selection keeps this to at most one row.
  return chosen.isEmpty() ? -1 : chosen.first().row();
}

void ReviewedHitsPage::RenderButton() {
  withdraw_->setEnabled(ChosenRow() >= 0);
}

}  // namespace vmk::gui
