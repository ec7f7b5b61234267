// The work page "Listensuche": the result list of the list search with the matched entries of the chosen
// row below it, its buttons and switches, and the list-file and progress labels.
#pragma once

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <vector>

#include "app/app_context.h"

namespace vmk::gui {

// The result rows as the model holds them; new rows are appended, never re-read.
class ListResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ListResultModel(QObject* parent);
  // Takes the rows the window model has beyond those shown; a cleared list starts over.
  void Follow(const app::MainWindowModel& model);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<std::array<QString, 9>> rows_;
  QStringList headers_;
};

// The entries the record of the chosen result row matched: Liste, Nummer, Name, Gefunden, Status,
// Entscheidung.
class MatchedEntryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit MatchedEntryModel(QObject* parent);
  // Replaces what is shown; an empty list empties the table. The same entries with a new state or
  // decision only change their cells, so the chosen entry stays chosen.
  void Show(const std::vector<app::MatchedEntryRow>& entries);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<std::array<QString, 6>> rows_;
  QStringList headers_;
};

class ListSearchPage : public QWidget {
  Q_OBJECT
 public:
  ListSearchPage(app::AppContext& context, QWidget* parent);

  void RenderRows();
  void RenderPage();
  void RenderStatus();
  void RenderSwitch();

  QTableView* Table() const { return table_; }
  QTableView* DetailsTable() const { return detailsTable_; }
  QLabel* DetailsCaption() const { return detailsCaption_; }
  QPushButton* NoHitButton() const { return noHit_; }
  QPushButton* ConfirmHitButton() const { return confirmHit_; }
  QPushButton* LoadButton() const { return load_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* PdfFolderButton() const { return pdfFolder_; }
  QCheckBox* OnlyHitsSwitch() const { return onlyHits_; }
  QCheckBox* IgnoreAddressesSwitch() const { return ignoreAddresses_; }
  QCheckBox* KeepMasterDataSwitch() const { return keepMasterData_; }
  QLabel* ReviewSummaryLabel() const { return reviewSummary_; }
  QLabel* ListFileLabel() const { return listFile_; }
  QLabel* ProcessedLabel() const { return processed_; }
  QLabel* StatusLabel() const { return status_; }

 signals:
  void LoadRequested();
  void StartRequested();
  void StopRequested();

 private:
  // Shows the entries of the table's current row, or none when no row is current.
  void RenderDetails();
  // The two decision buttons work on the chosen matched entry and wait for one.
  void RenderDecisionButtons();
  void Decide(lists::Verdict verdict);

  app::AppContext& context_;
  ListResultModel* rows_;
  QTableView* table_;
  MatchedEntryModel* details_;
  QLabel* detailsCaption_;
  QTableView* detailsTable_;
  int detailsRow_ = -1;  // the result row whose entries the details show
  QPushButton *noHit_, *confirmHit_;
  QPushButton *load_, *start_, *stop_, *pdfFolder_;
  QCheckBox *onlyHits_, *ignoreAddresses_, *keepMasterData_;
  QLabel *listFile_, *processed_, *status_, *reviewSummary_;
};

}  // namespace vmk::gui
