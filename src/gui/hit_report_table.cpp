/*
 * Turns one list's hit report into a read-only Qt table. TableOf picks, from the list number, the
 * captions, the count of extended columns, the width of the first column and the marker colour.
 * HeadersOf expands these into the header row, and its length fixes the model's column count.
 * SetReport fits every report row into that many cells and keeps the marker row indices, and
 * data() paints those rows in the list's colour.
 */
#include "gui/hit_report_table.h"

#include <QHeaderView>

#include "gui/qt_text.h"

namespace vmk::gui {

namespace {

using text::Ui;

struct ListTable {
  Ui value, content, extended;
  int extendedColumns;
  int firstWidth;
  QColor marker;
};

// Lists 2 and 3 carry no extended columns, so their tables have only the two columns. Any number
// other than 0, 1 and 2 gets the US layout.
ListTable TableOf(int list) {
  switch (list) {
    case 0:
      return {Ui::HitTableValueEU,  Ui::HitTableContentEU, Ui::HitTableExtendedEU, 39, 150,
              QColor(204, 255, 204)};
    case 1:
      return {Ui::HitTableValueUN,  Ui::HitTableContentUN, Ui::HitTableExtendedUN, 19, 150,
              QColor(204, 255, 255)};
    case 2:
      return {Ui::HitTableValueBoE, Ui::HitTableContentBoE, Ui::HitTableContentBoE, 0, 150,
              QColor(255, 255, 204)};
    default:
      return {Ui::HitTableValueUS,  Ui::HitTableContentUS, Ui::HitTableContentUS, 0, 100,
              QColor(255, 255, 204)};
  }
}

QStringList HeadersOf(const ListTable& table) {
  QStringList headers{Caption(table.value), Caption(table.content)};
  // EU gives 2 + 39 = 41 headers and UN gives 21.
  for (int i = 0; i < table.extendedColumns; ++i) headers << Caption(table.extended);
  return headers;
}

// The label and the value cells of a row in the table's columns. Non-empty cells beyond the last column
// are added to it after a comma, so that a table without extended columns still shows every line of a
// value.
QStringList RowCells(const screening::HitRow& row, qsizetype columns) {
  QStringList cells{Qt1252(row.label)};
  for (const std::string& cell : screening::HitValueCells(row.value)) {
    if (cells.size() < columns) {
      cells << Qt1252(cell);
    } else if (!cell.empty()) {
      // With two columns, a label "X" and value cells "A", "", "B" give "X", "A, B": the empty
      // cell adds nothing. The isEmpty test keeps a comma off the front of an empty last cell.
      cells.back() += (cells.back().isEmpty() ? QString() : QStringLiteral(", ")) + Qt1252(cell);
    }
  }
  return cells;
}

}  // namespace

HitReportModel::HitReportModel(QStringList headers, QColor markerColour, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), markerColour_(markerColour) {}

void HitReportModel::SetReport(const screening::HitReport& report) {
  // The reset around the refill makes attached views drop their old rows and selection and read
  // the new counts.
  beginResetModel();
  rows_.clear();
  rows_.reserve(report.rows.size());
  for (const screening::HitRow& row : report.rows) rows_.push_back(RowCells(row, headers_.size()));
  markers_ = {report.markers.begin(), report.markers.end()};
  endResetModel();
}

int HitReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HitReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant HitReportModel::data(const QModelIndex& index, int role) const {
  const auto row = static_cast<std::size_t>(index.row());
  if (!index.isValid() || row >= rows_.size()) return {};
  // A row whose value has fewer lines than the table has columns shows blank cells to the right.
  if (role == Qt::DisplayRole)
    return index.column() < rows_[row].size() ? rows_[row][index.column()] : QString();
  if (role == Qt::BackgroundRole && markers_.contains(row)) return markerColour_;
  return {};
}

QVariant HitReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= headers_.size()) return {};
  return headers_[section];
}

HitReportTable::HitReportTable(int list, QWidget* parent) : QTableView(parent) {
  const ListTable table = TableOf(list);
  model_ = new HitReportModel(HeadersOf(table), table.marker, this);
  setModel(model_);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Column 0 holds the labels and column 1 the content; every extended column gets 200 pixels.
  setColumnWidth(0, table.firstWidth);
  setColumnWidth(1, 500);
  for (int i = 2; i < model_->columnCount(); ++i) setColumnWidth(i, 200);
}

}  // namespace vmk::gui
