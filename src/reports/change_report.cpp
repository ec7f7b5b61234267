#include "reports/change_report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/run_files.h"
#include "reports/pdf_document.h"
#include "text/cp1252.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"

namespace vmk::reports {
namespace {

using text::Ui;
using text::UiText;

const char* const kPrefix = "VMK_LS_Aenderungen_";
const char* const kCsvHeader = "Art;ID;Name1;Name2;Adresse1;Adresse2;list;number;name;status\r\n";

// The clock read once: the PDF and the CSV carry the same moment in their names, and the print date
// is that moment too.
class FixedClock : public platform::Clock {
 public:
  explicit FixedClock(const platform::Clock& clock) : clock_(clock), now_(clock.Now()) {}
  text::DateTime Now() const override { return now_; }
  long long ElapsedSeconds() const override { return clock_.ElapsedSeconds(); }
  void Pause(std::chrono::milliseconds duration) const override { clock_.Pause(duration); }

 private:
  const platform::Clock& clock_;
  text::DateTime now_;
};

// The date of a list as its label gives it: the label without the "Datenbank vom   :" in front.
std::string ListDate(const std::string& label) {
  const std::string& prefix = UiText(Ui::DatabaseDateLabel);
  return text::TrimBlanks(label.starts_with(prefix) ? std::string_view(label).substr(prefix.size()) : label);
}

std::string CsvKind(ListChange::Kind kind) {
  switch (kind) {
    case ListChange::Kind::Reopened:
      return text::Win1252("wiedereröffnet");
    case ListChange::Kind::Gone:
      return "weggefallen";
    default:
      return "neu";
  }
}

// A text as one CSV field: no quoting, so a ";" inside it becomes ",".
std::string Field(std::string value) {
  std::replace(value.begin(), value.end(), ';', ',');
  return value;
}

bool WriteCsv(platform::NewOutputFile& file, const ChangeReportInput& input) {
  if (!file.IsOpen()) return false;
  file.Write(kCsvHeader);
  if (input.changes.empty()) file.Write(Field(NoChangesLine(input.records)) + "\r\n");
  for (const ListChange& change : input.changes) {
    std::string line = CsvKind(change.kind) + ";" + Field(change.id);
    for (const std::string& term : change.terms) line += ";" + Field(term);
    line += ";" + Field(change.list) + ";" + Field(change.number) + ";" + Field(change.name) + ";" +
            Field(change.state) + "\r\n";
    file.Write(line);
  }
  return file.Publish();
}

class ChangeReport {
 public:
  ChangeReport(const ChangeReportInput& input, const platform::Clock& clock)
      : input_(input), parts_(pdf_, clock, log_) {}

  WrittenReport Write() {
    parts_.Begin(input_.logoFile);
    parts_.CreatedFor(1, input_.person);
    parts_.Chapter(2, UiText(Ui::ReportChangesTitle));
    pdf_.Bookmark(UiText(Ui::ReportChangesTitle));
    if (input_.changes.empty()) {
      Line(NoChangesLine(input_.records));
    } else {
      Line(ScreenedLine());
      Changes(3, Ui::ReportChangesNew, ListChange::Kind::NewHit);
      Changes(4, Ui::ReportChangesReopened, ListChange::Kind::Reopened);
      Changes(5, Ui::ReportChangesGone, ListChange::Kind::Gone);
    }
    return parts_.Save(input_.saveFolder, kPrefix);
  }

 private:
  // "<n> Kunden nach dem Listen-Update erneut geprüft. Listenstand: EU <date>, UN <date>, ..."
  std::string ScreenedLine() const {
    const std::array<const char*, 4> lists = {"EU", "UN", "UK", "US"};
    std::string line = std::to_string(input_.records) + " " + UiText(Ui::ReportChangesScreened);
    for (std::size_t i = 0; i < lists.size(); ++i)
      line += std::string(i == 0 ? " " : ", ") + lists[i] + " " + ListDate(input_.listDateLabels[i]);
    return line;
  }

  void Line(const std::string& text) {
    pdf_.SetFont("Sans", "", 10);
    pdf_.Row({{0, text}}, 10, ReportParts::kLinePitch);
    pdf_.LineBreak(10);
  }

  // One chapter: the changes of one kind in the order found under a heading row, which stands again at
  // the top of every page the table goes on to; "Keine." when there are none.
  void Changes(int number, Ui title, ListChange::Kind kind) {
    const auto count = std::count_if(input_.changes.begin(), input_.changes.end(),
                                     [kind](const ListChange& change) { return change.kind == kind; });
    // The title stands on the page of the heading row and the first change.
    pdf_.SetFont("sans", "", 8);
    if (!Fits(kTitleHeight + 2 * RowHeight(HeadingCells()))) pdf_.AddPage();
    const std::string titleText = UiText(title) + " (" + std::to_string(count) + ")";
    parts_.Chapter(number, titleText);
    pdf_.Bookmark(titleText);
    if (count == 0) {
      Line(UiText(Ui::ReportChangesNone));
      return;
    }
    pdf_.SetFont("sans", "", 8);
    HeadingRow();
    for (const ListChange& change : input_.changes) {
      if (change.kind != kind) continue;
      const std::vector<RowCell> cells = ChangeCells(change);
      if (!Fits(RowHeight(cells))) {
        pdf_.AddPage();
        HeadingRow();
      }
      TableRow(cells);
    }
    pdf_.LineBreak(10);
  }

  void HeadingRow() {
    pdf_.SetFillColour(255, 220, 200);
    TableRow(HeadingCells());
  }

  void TableRow(const std::vector<RowCell>& cells) {
    pdf_.Row(cells, kLine, kLine);
    pdf_.LineBreak(kLine);
  }

  static std::vector<RowCell> HeadingCells() {
    return Cells(
        UiText(Ui::ReportCustomerNumber),
        {UiText(Ui::ReportTerm1), UiText(Ui::ReportTerm2), UiText(Ui::ReportTerm3), UiText(Ui::ReportTerm4)},
        UiText(Ui::ReportChangesList), UiText(Ui::ReportChangesNumber), UiText(Ui::ReportEntryName),
        UiText(Ui::ReportEntryState), true);
  }

  static std::vector<RowCell> ChangeCells(const ListChange& change) {
    const auto& terms = change.terms;
    return Cells(change.id, {terms[0], terms[1], terms[2], terms[3]}, change.list, change.number, change.name,
                 change.state, false);
  }

  // Customer number, the four terms, list, number, listed name, state: 280 mm as the other tables. The
  // cells only view their texts, which therefore must outlive the row: the change's own or the table's.
  static std::vector<RowCell> Cells(std::string_view id, const std::array<std::string_view, 4>& terms,
                                    std::string_view list, std::string_view number, std::string_view name,
                                    std::string_view state, bool fill) {
    std::vector<RowCell> cells = {{kColumns[0], id, 1, "L", fill}};
    for (std::size_t i = 0; i < terms.size(); ++i) cells.push_back({kColumns[1 + i], terms[i], 1, "L", fill});
    cells.push_back({kColumns[5], list, 1, "C", fill});
    cells.push_back({kColumns[6], number, 1, "L", fill});
    cells.push_back({kColumns[7], name, 1, "L", fill});
    cells.push_back({kColumns[8], state, 1, "L", fill});
    return cells;
  }

  // The height a row takes when its texts wrap inside their cells. Estimated from the text widths with
  // one line to spare for wrapping at blanks, so that a row never meets the writer's own page break,
  // which would start the page without the heading row.
  double RowHeight(const std::vector<RowCell>& cells) const {
    double lines = 1;
    for (const RowCell& cell : cells) {
      const double usable = cell.width - 2 * kCellMargin;
      const double width = pdf_.TextWidth(cell.text);
      if (width > usable) lines = std::max(lines, std::ceil(width / usable) + 1);
    }
    return kLine * lines;
  }

  bool Fits(double height) const { return pdf_.Y() + height <= pdf_.PageHeight() - kPageBreakMargin; }

  static constexpr double kLine = 4;
  static constexpr double kTitleHeight = 10;  // a chapter's title bar and the gap below it
  // customer number, terms 1..4, list, number, listed name, state
  static constexpr std::array<double, 9> kColumns = {26, 34, 34, 34, 34, 12, 24, 40, 42};
  // The writer breaks pages 2 x 28.35 pt (a hair over 20 mm) above the bottom edge; a row is moved on a
  // millimetre before that, so that it never meets the writer's break. Then the margin inside a cell.
  static constexpr double kPageBreakMargin = 21;
  static constexpr double kCellMargin = 1;

  const ChangeReportInput& input_;
  const std::function<void(const std::string&)> log_;
  PdfDocument pdf_{"L", "mm", "595.28,841.89"};
  ReportParts parts_;
};

}  // namespace

std::string NoChangesLine(long long records) {
  return UiText(Ui::ReportChangesNothing) + " " + std::to_string(records) + " " +
         UiText(Ui::ReportChangesNothingAfter);
}

WrittenChangeReport WriteChangeReport(const ChangeReportInput& input, const platform::Clock& clock) {
  const FixedClock moment(clock);
  WrittenChangeReport written;
  written.pdf = ChangeReport(input, moment).Write();
  platform::NewOutputFile csv(input.saveFolder,
                              kPrefix + text::FormatDate("%YYYY-%MM-%DD-%HH-%II-%SS", moment.Now()), ".csv");
  written.csvSaved = WriteCsv(csv, input);
  written.csv = csv.Path();
  return written;
}

}  // namespace vmk::reports
