#include "reports/list_search_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "reports/pdf_document.h"
#include "text/ui_texts.h"

namespace vmk::reports {
namespace {

using text::Ui;
using text::UiText;

class ListSearchReport {
 public:
  ListSearchReport(const ListSearchReportInput& input, const platform::Clock& clock,
                   const std::function<void(const std::string&)>& log)
      : input_(input), parts_(pdf_, clock, log) {}

  WrittenReport Write() {
    // A page per 45 records screened: the pages wait on the disk the report goes to.
    pdf_.KeepPagesIn(input_.saveFolder);
    parts_.Begin(input_.logoFile);
    parts_.CreatedFor(1, input_.person);
    SearchMethod(2);
    parts_.DatabaseInformation(3, input_.listDateLabels);
    ResultTable(4, UiText(Ui::ReportListSearchHits), UiText(Ui::ReportListSearchHits), input_.hitRows);
    ResultTable(5, UiText(Ui::ReportListSearchResult), UiText(Ui::ReportListStart), input_.allRows);
    HitDetails(6, input_.hitDetails);
    return parts_.Save(input_.saveFolder, "KESTO_LS_");
  }

 private:
  // The phonetic mode and, on the same line, whether the addresses took part in the screening; one line
  // as before, so the chapters below keep their places.
  void SearchMethod(int number) {
    parts_.Chapter(number, UiText(Ui::PhoneticLabel));
    const std::string phonetics = PhoneticModeText(input_.mode, input_.similarityThreshold);
    const std::string addresses =
        UiText(input_.addressesCompared ? Ui::ReportAddressesCompared : Ui::ReportAddressesNotCompared);
    pdf_.Row({{40, UiText(Ui::PhoneticLabel)},
              {80, phonetics},
              {25, UiText(Ui::ReportAddressesLabel)},
              {0, addresses}},
             10, ReportParts::kLinePitch);
    pdf_.LineBreak(10);
  }

  // The table runs over as many pages as it needs through the automatic page break; its heading row
  // stands only at its start.
  void ResultTable(int number, const std::string& title, const std::string& bookmark,
                   const ResultRowSource& rows) {
    parts_.Chapter(number, title);
    pdf_.Bookmark(bookmark);
    pdf_.SetFont("sans", "", 8);
    pdf_.SetFillColour(255, 220, 200);
    HeadingRow();
    if (rows) rows([this](const ListSearchResultRow& row) { ResultRow(row); });
    pdf_.LineBreak(10);
  }

  void HeadingRow() {
    const std::array<std::string, 8> texts = {UiText(Ui::ReportTerm1),        UiText(Ui::ReportTerm2),
                                              UiText(Ui::ReportTerm3),        UiText(Ui::ReportTerm4),
                                              UiText(Ui::ReportHitsEU) + " ", UiText(Ui::ReportHitsUN) + " ",
                                              UiText(Ui::ReportHitsUK),       UiText(Ui::ReportHitsUS)};
    TableRow(texts, true);
  }

  void ResultRow(const ListSearchResultRow& row) {
    std::array<std::string, 8> texts;
    for (std::size_t i = 0; i < 4; ++i) {
      texts[i] = row.terms[i];
      texts[4 + i] = std::to_string(row.hits[i]);
    }
    TableRow(texts, false);
  }

  // Four framed term columns of 48 mm, left-aligned, and four hit columns of 22 mm, centred; a term too
  // long for its column wraps inside it and the whole row grows, one line of 4 mm at a time.
  void TableRow(const std::array<std::string, 8>& texts, bool fill) {
    std::vector<RowCell> cells;
    for (std::size_t i = 0; i < texts.size(); ++i)
      cells.push_back({i < 4 ? 48.0 : 22.0, texts[i], 1, i < 4 ? "L" : "C", fill});
    pdf_.Row(cells, 4, 4);
    pdf_.LineBreak(4);
  }

  // Per record with hits its terms, its customer number and the listed entries it matched, at most
  // kEntriesPerList of each list and then how many more that list holds. The records arrive one at a
  // time and none is kept once written. The two heading rows stand only at the start, as in the tables
  // above; a record whose entries go on over a page break has its row repeated above them.
  void HitDetails(int number, const RecordDetailsSource& records) {
    // The title stands on the page of the heading rows and the first record.
    if (!Fits(kTitleHeight + 4 * kDetailsLine)) pdf_.AddPage();
    parts_.Chapter(number, UiText(Ui::ReportHitDetails));
    pdf_.Bookmark(UiText(Ui::ReportHitDetails));
    if (!input_.reviewSummary.empty()) {
      pdf_.SetFont("Sans", "", 10);
      pdf_.Row({{0, input_.reviewSummary}}, 10, ReportParts::kLinePitch);
      pdf_.LineBreak(ReportParts::kLinePitch + 2);
    }
    bool any = false;
    const bool read = !records || records([&](const ListSearchRecordDetails& record) {
      if (!any) {
        pdf_.SetFont("sans", "", 8);
        DetailsHeadingRows();
      }
      RecordDetails(record, any);
      any = true;
    });
    if (!read || !any) {
      pdf_.SetFont("Sans", "", 10);
      if (any) pdf_.LineBreak(4);
      pdf_.Row({{0, UiText(read ? Ui::ReportNoHitDetails : Ui::ReportHitDetailsNotRead)}}, 10,
               ReportParts::kLinePitch);
    }
    pdf_.LineBreak(10);
  }

  void DetailsHeadingRows() {
    pdf_.SetFillColour(255, 220, 200);
    DetailsRow(RecordCells(
        {UiText(Ui::ReportTerm1), UiText(Ui::ReportTerm2), UiText(Ui::ReportTerm3), UiText(Ui::ReportTerm4)},
        UiText(Ui::ReportCustomerNumber), true));
    DetailsRow(EntryCells(UiText(Ui::ReportEntryList), UiText(Ui::ReportEntryNumber),
                          UiText(Ui::ReportEntryName), UiText(Ui::ReportEntryFound),
                          UiText(Ui::ReportEntryState), true));
  }

  void RecordDetails(const ListSearchRecordDetails& record, bool afterAnother) {
    if (afterAnother) pdf_.LineBreak(2);
    // A record's row never stands alone at the foot of a page.
    const std::vector<RowCell> recordCells = RecordCells(record.terms, record.id, true);
    if (!Fits(RowHeight(recordCells) + kDetailsLine)) pdf_.AddPage();
    RecordRow(recordCells);
    const std::string* list = nullptr;
    std::size_t shown = 0, more = 0;
    for (const ListSearchMatchedEntry& entry : record.entries) {
      if (list == nullptr || entry.list != *list) {
        MoreEntries(recordCells, more);
        list = &entry.list;
        shown = more = 0;
      }
      if (shown == kEntriesPerList) {
        ++more;
        continue;
      }
      ++shown;
      EntryRow(recordCells,
               EntryCells(entry.list, entry.number, entry.name, entry.match, entry.state, false));
    }
    MoreEntries(recordCells, more);
  }

  void MoreEntries(const std::vector<RowCell>& recordCells, std::size_t more) {
    if (more == 0) return;
    const std::string text =
        UiText(Ui::ReportMoreEntries) + " " + std::to_string(more) + " " + UiText(Ui::ReportMoreEntriesAfter);
    EntryRow(recordCells, {{kEntryColumns[0] + kEntryColumns[1], "", 1},
                           {kEntryColumns[2] + kEntryColumns[3] + kEntryColumns[4], text, 1, "L"}});
  }

  void RecordRow(const std::vector<RowCell>& cells) {
    pdf_.SetFillColour(235, 235, 235);
    DetailsRow(cells);
  }

  // An entry that would not fit below the cursor opens the next page under its record's row again.
  void EntryRow(const std::vector<RowCell>& recordCells, const std::vector<RowCell>& cells) {
    if (!Fits(RowHeight(cells))) {
      pdf_.AddPage();
      RecordRow(recordCells);
    }
    DetailsRow(cells);
  }

  void DetailsRow(const std::vector<RowCell>& cells) {
    pdf_.Row(cells, kDetailsLine, kDetailsLine);
    pdf_.LineBreak(kDetailsLine);
  }

  // The four terms in the columns of the tables above, the customer number in the rest of their width.
  static std::vector<RowCell> RecordCells(const std::array<std::string, 4>& terms, const std::string& id,
                                          bool fill) {
    std::vector<RowCell> cells;
    for (const std::string& term : terms) cells.push_back({48, term, 1, "L", fill});
    cells.push_back({kTableWidth - 4 * 48, id, 1, "L", fill});
    return cells;
  }

  static std::vector<RowCell> EntryCells(const std::string& list, const std::string& number,
                                         const std::string& name, const std::string& match,
                                         const std::string& state, bool fill) {
    return {{kEntryColumns[0], list, 1, "C", fill},
            {kEntryColumns[1], number, 1, "L", fill},
            {kEntryColumns[2], name, 1, "L", fill},
            {kEntryColumns[3], match, 1, "L", fill},
            {kEntryColumns[4], state, 1, "L", fill}};
  }

  // The height a row takes when its texts wrap inside their cells; an estimate from the text widths,
  // enough to keep a record's row and its entries together.
  double RowHeight(const std::vector<RowCell>& cells) const {
    double lines = 1;
    for (const RowCell& cell : cells) {
      const double usable = cell.width - 2 * kCellMargin;
      if (usable > 0) lines = std::max(lines, std::ceil(pdf_.TextWidth(cell.text) / usable));
    }
    return kDetailsLine * lines;
  }

  bool Fits(double height) const { return pdf_.Y() + height <= pdf_.PageHeight() - kPageBreakMargin; }

  static constexpr std::size_t kEntriesPerList = 25;
  static constexpr double kDetailsLine = 4;
  static constexpr double kTitleHeight = 10;  // a chapter's title bar and the gap below it
  static constexpr double kTableWidth = 280;  // as wide as the result tables
  // list, number, name, match, state
  static constexpr std::array<double, 5> kEntryColumns = {22, 40, 116, 58, 44};
  // The writer's automatic page break 20 mm above the bottom edge and its margin inside a cell.
  static constexpr double kPageBreakMargin = 20;
  static constexpr double kCellMargin = 1;

  const ListSearchReportInput& input_;
  PdfDocument pdf_{"L", "mm", "595.28,841.89"};
  ReportParts parts_;
};

}  // namespace

WrittenReport WriteListSearchReport(const ListSearchReportInput& input, const platform::Clock& clock,
                                    const std::function<void(const std::string&)>& log) {
  return ListSearchReport(input, clock, log).Write();
}

}  // namespace vmk::reports
