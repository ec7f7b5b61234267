/*
 * Lays out the single-search report. SingleSearchReport owns its PdfDocument and a ReportParts
 * bound to it. Write places chapters 1 to 8 in a fixed order (person, terms, phonetics, list dates
 * with hit counts, then one chapter per list) and saves the document. The input is held by
 * reference and must stay alive through Write.
 */
#include "reports/single_search_report.h"

#include "reports/pdf_document.h"
#include "text/ui_texts.h"

namespace vmk::reports {
namespace {

using text::Ui;
using text::UiText;

class SingleSearchReport {
 public:
  SingleSearchReport(const SingleSearchReportInput& input, const platform::Clock& clock,
                     const std::function<void(const std::string&)>& log)
      : input_(input), parts_(pdf_, clock, log) {}

  WrittenReport Write() {
    parts_.Begin(input_.logoFile);
    parts_.CreatedFor(1, input_.person);
    SearchTerms();
    parts_.Phonetics(3, input_.mode, input_.similarityThreshold);
    parts_.DatabaseInformation(4, input_.listDateLabels, &input_.hitCounts);
    // The four hit lists start on a new page, after the four summary chapters.
    pdf_.AddPage();
    const std::array<Ui, 4> titles = {Ui::ReportResultEU, Ui::ReportResultUN, Ui::ReportResultUK,
                                      Ui::ReportResultUS};
    const std::array<Ui, 4> bookmarks = {Ui::ReportListEU, Ui::ReportListUN, Ui::ReportListBoE,
                                         Ui::ReportListUS};
    for (std::size_t list = 0; list < 4; ++list) {
      parts_.Chapter(static_cast<int>(5 + list), UiText(titles[list]));
      pdf_.Bookmark(UiText(bookmarks[list]));
      // The list at index 1 is set in Arial and the others in Sans.
      HitReport(input_.hitReports[list], list == 1 ? "Arial" : "Sans");
    }
    return parts_.Save(input_.saveFolder, "VMK_ES_");
  }

 private:
  void SearchTerms() {
    parts_.Chapter(2, UiText(Ui::ReportSearchTerms));
    pdf_.Bookmark(UiText(Ui::ReportSearchTerms));
    const std::array<Ui, 4> labels = {Ui::ReportTerm1, Ui::ReportTerm2, Ui::ReportTerm3, Ui::ReportTerm4};
    // The last term row leaves 10 below it before the next chapter; the others leave 4.
    for (std::size_t i = 0; i < 4; ++i)
      parts_.LabelAndValue(40, UiText(labels[i]), input_.terms[i], i == 3 ? 10 : 4);
  }

  // Label and joined values side by side, each wrapping inside its own column. A joined text of more
  // than a hundred characters is laid out as a multi-line text, which leaves one line height below its
  // last line before the row's line break.
  void HitReport(const std::vector<ReportRow>& rows, const char* family) {
    pdf_.SetFont(family, "", 10);
    for (const ReportRow& row : rows) {
      const std::string joined = JoinRowValues(row.values);
      // A 40-wide label and the joined values reaching the right margin, both in rows 5 high with
      // a line pitch of 5.
      pdf_.Row({{40, row.label}, {0, joined}}, 5, 5);
      if (joined.size() > 100) pdf_.LineBreak(5);
      pdf_.LineBreak(5);
    }
  }

  const SingleSearchReportInput& input_;
  // Declared before parts_ so that it is constructed first, since parts_ keeps a reference to it
  // from its constructor.
  PdfDocument pdf_{"L", "mm", "595.28,841.89"};
  ReportParts parts_;
};

}  // namespace

// Stops after kReportValueColumns values. {"a", "", "b"} gives "a,b,", and an empty list gives an
// empty string.
std::string JoinRowValues(const std::vector<std::string>& values) {
  std::string joined;
  for (std::size_t column = 0; column < values.size() && column < kReportValueColumns; ++column) {
    if (!values[column].empty()) joined += values[column] + ",";
  }
  return joined;
}

WrittenReport WriteSingleSearchReport(const SingleSearchReportInput& input, const platform::Clock& clock,
                                      const std::function<void(const std::string&)>& log) {
  // The temporary report lives until the end of this full expression, which covers all of Write,
  // including Save.
  return SingleSearchReport(input, clock, log).Write();
}

}  // namespace vmk::reports
