// The work page "Geprüfte Treffer": the decisions in force on matched entries, filtered by a search
// text, with the button that withdraws the chosen one.
#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <array>
#include <vector>

#include "app/app_context.h"

namespace vmk::gui {

// Kunde, Liste, Nummer, Name, Entscheidung, Begründung, Benutzer, Datum, Status.
class ReviewedHitModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ReviewedHitModel(QObject* parent);
  void Show(const std::vector<app::ReviewedHitRow>& rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<std::array<QString, 9>> rows_;
  QStringList headers_;
};

class ReviewedHitsPage : public QWidget {
  Q_OBJECT
 public:
  ReviewedHitsPage(app::AppContext& context, QWidget* parent);

  void Render();

  QLineEdit* SearchField() const { return search_; }
  QTableView* Table() const { return table_; }
  QPushButton* WithdrawButton() const { return withdraw_; }

 private:
  // The chosen row, -1 for none.
  int ChosenRow() const;
  void RenderButton();

  app::AppContext& context_;
  QLineEdit* search_;
  ReviewedHitModel* rows_;
  QTableView* table_;
  QPushButton* withdraw_;
};

}  // namespace vmk::gui
