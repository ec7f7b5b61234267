#include "reports/list_search_report.h"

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
    parts_.Begin(input_.logoFile);
    parts_.CreatedFor(1, input_.person);
    SearchMethod(2);
    parts_.DatabaseInformation(3, input_.listDateLabels);
    ResultTable(4, UiText(Ui::ReportListSearchHits), UiText(Ui::ReportListSearchHits), input_.hitRows);
    ResultTable(5, UiText(Ui::ReportListSearchResult), UiText(Ui::ReportListStart), input_.allRows);
    return parts_.Save(input_.saveFolder, "KESTO_LS_");
  }

 private:
  // The phonetic mode and, on the same line, whether the addresses took part in the screening; one line
  // as before, so the chapters below keep their places.
  void SearchMethod(int number) {
    parts_.Chapter(number, UiText(Ui::PhoneticLabel));
    const std::string phonetics = PhoneticModeText(input_.mode);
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
