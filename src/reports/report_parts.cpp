/*
 * Draws the parts that both report kinds share into a PdfDocument and saves the result. Begin must
 * come first: it stores the logo path and registers Header and Footer as callbacks holding this
 * object, so the object must outlive every page added after it. Each chapter helper opens with
 * Chapter's title bar and then lays out label rows through LabelAndValue. Save writes the document
 * to a temporary path first and only then publishes it under a free name.
 */
#include "reports/report_parts.h"

#include <vector>

#include "platform/run_files.h"
#include "reports/pdf_document.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"

namespace vmk::reports {

using text::Ui;
using text::UiText;

// Mode 3 names all three methods joined by " + ". Mode 0 and any value outside 1 to 4 show plain
// text.
std::string PhoneticModeText(int mode, int similarityThreshold) {
  switch (mode) {
    case 1:
      return UiText(Ui::ModeSoundex);
    case 2:
      return UiText(Ui::ModeDoubleMetaphone);
    case 3:
      return UiText(Ui::ModePlainText) + " + " + UiText(Ui::ModeSoundex) + " + " +
             UiText(Ui::ModeDoubleMetaphone);
    case 4:
      return text::SimilarityModeText(similarityThreshold);
    default:
      return UiText(Ui::ModePlainText);
  }
}

ReportParts::ReportParts(PdfDocument& pdf, const platform::Clock& clock,
                         const std::function<void(const std::string&)>& log)
    : pdf_(pdf), clock_(clock), log_(log) {}

// Without a log function, progress texts are dropped.
void ReportParts::Log(const std::string& text) const {
  if (log_) log_(text);
}

void ReportParts::Begin(const std::filesystem::path& logoFile) {
  logoFile_ = logoFile;
  pdf_.SetFooter([this] { Footer(); });
  pdf_.SetHeader([this] { Header(); });
  // The footer's page text ends in "{nb}", which is the alias set here.
  pdf_.AliasNumberOfPages("{nb}");
  pdf_.AddPage();
}

void ReportParts::Header() {
  Log("Schreibe PDF Header");
  // The logo sits at 10,10 and is 35 wide. The empty 35-wide cells below move the text past it.
  pdf_.Image(logoFile_, 10, 10, 35);
  pdf_.SetFont("Arial", "B", 15);
  pdf_.Cell(35, 0);
  pdf_.Cell(242, 10, "Erstellt mit dem Veldmark", 0, 0, "C");
  pdf_.LineBreak(8);
  pdf_.Cell(35, 0);
  pdf_.LineBreak(20);
}

void ReportParts::Footer() {
  Log("Schreibe PDF Footer");
  pdf_.SetY(-15);
  pdf_.SetFont("Arial", "I", 8);
  // An empty 135-wide cell pushes the right-aligned page text into the 141-wide cell after it.
  pdf_.Cell(135, 10);
  pdf_.Cell(141, 10, UiText(Ui::ReportPage) + " " + std::to_string(pdf_.PageNumber()) + "/{nb}", 0, 0, "R");
}

void ReportParts::Chapter(int number, const std::string& title) {
  Log("Schreibe PDF Title");
  pdf_.SetFont("Sans", "", 10);
  pdf_.SetFillColour(200, 220, 255);
  // A width of 0 reaches the right margin, and the last argument fills the bar with the colour set
  // above.
  pdf_.Cell(0, 6, std::to_string(number) + ".  " + title, 0, 1, "L", true);
  pdf_.LineBreak(4);
  Log("Schreibe PDF Chapter " + std::to_string(number));
  pdf_.SetFont("Sans", "", 10);
}

void ReportParts::LabelAndValue(double labelWidth, const std::string& label, const std::string& value,
                                double lineBreak) {
  pdf_.Row({{labelWidth, label}, {0, value}}, 10, kLinePitch);
  pdf_.LineBreak(lineBreak);
}

void ReportParts::CreatedFor(int number, const std::array<std::string, 6>& person) {
  Chapter(number, UiText(Ui::ReportCreatedFor));
  pdf_.Bookmark(UiText(Ui::ReportCreatedFor));
  pdf_.Cell(0, 10, UiText(Ui::ReportPrintDate) + " " + text::FormatDate("%DD.%MM.%YYYY", clock_.Now()));
  pdf_.LineBreak(8);
  LabelAndValue(30, UiText(Ui::ReportCompany), person[0], 4);
  // The second address line has no label. The sixth field, the e-mail, is never printed.
  LabelAndValue(30, "", person[1], 4);
  LabelAndValue(30, UiText(Ui::ReportStreet) + "  ", person[2], 4);
  // Postcode and town share one value cell, with three spaces between them.
  LabelAndValue(30, UiText(Ui::ReportPostcodeCity), person[3] + "   " + person[4], 10);
}

void ReportParts::Phonetics(int number, int mode, int similarityThreshold) {
  Chapter(number, UiText(Ui::PhoneticLabel));
  LabelAndValue(40, UiText(Ui::PhoneticLabel), PhoneticModeText(mode, similarityThreshold), 10);
}

// A null hitCounts prints the list dates alone; with counts, a 130-wide cell follows each date.
void ReportParts::DatabaseInformation(int number, const std::array<std::string, 4>& listDateLabels,
                                      const std::array<int, 4>* hitCounts) {
  Chapter(number, UiText(Ui::ReportDatabaseInfo));
  pdf_.Bookmark(UiText(Ui::ReportListDatesBookmark));
  const std::array<Ui, 4> labels = {Ui::ReportListDateEU, Ui::ReportListDateUN, Ui::ReportListDateBoE,
                                    Ui::ReportListDateUS};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string listDate = UiText(labels[i]) + "      " + listDateLabels[i];
    const std::string hits =
        hitCounts ? UiText(Ui::ReportSingleSearchHits) + " " + std::to_string((*hitCounts)[i]) : "";
    std::vector<RowCell> cells = {{120, listDate}};
    if (hitCounts) cells.emplace_back(130, hits);
    pdf_.Row(cells, 10, kLinePitch);
    // The fourth row ends the chapter with a larger gap (10) than the one between rows (4).
    pdf_.LineBreak(i == 3 ? 10 : 4);
  }
}

WrittenReport ReportParts::Save(const std::filesystem::path& folder, const std::string& prefix) {
  // The stem is the prefix plus the moment of saving in the form
  // year-month-day-hour-minute-second.
  const std::string stem = prefix + text::FormatDate("%YYYY-%MM-%DD-%HH-%II-%SS", clock_.Now());
  WrittenReport written{folder / (stem + ".pdf"), false};
  Log("Schreibe PDF Datei");
  // Written aside first: a report name on disk always stands for a whole report.
  const std::filesystem::path temporary = platform::TemporaryPathFor(written.path);
  // If saving fails, the intended name is returned with saved false.
  if (!pdf_.Save(temporary)) return written;
  const std::filesystem::path published = platform::PublishUnderFreeName(temporary, folder, stem, ".pdf");
  // An empty path means the file could not be published under any free name.
  if (published.empty()) return written;
  return {published, true};
}

}  // namespace vmk::reports
