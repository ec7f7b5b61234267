// The pieces both PDF reports share: the page frame (header, footer), the numbered chapter titles,
// the "Erstellt für", "Phonetik:" and list-date chapters, and saving under a name no other report holds.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace vmk::reports {

class PdfDocument;

struct WrittenReport {
  std::filesystem::path path;  // the report written, or when saving failed the name it was meant to get
  bool saved = false;
};

// Writes the shared parts into a report document. The document, clock and log outlive the object.
class ReportParts {
 public:
  ReportParts(PdfDocument& pdf, const platform::Clock& clock,
              const std::function<void(const std::string&)>& log);
  // The header and footer registered by Begin hold this object.
  ReportParts(const ReportParts&) = delete;
  ReportParts& operator=(const ReportParts&) = delete;

  // Registers footer and header (with the logo), sets the page-count alias and adds the first page.
  void Begin(const std::filesystem::path& logoFile);
  // The numbered title bar of a chapter; the body starts in the regular "Sans" face.
  void Chapter(int number, const std::string& title);
  // Print date and the personalisation: company, addition, street, postcode, town (the e-mail is not shown).
  void CreatedFor(int number, const std::array<std::string, 6>& person);
  void Phonetics(int number, int mode, int similarityThreshold);
  // The date of every list; with hit counts, each list's count of the single search beside it.
  void DatabaseInformation(int number, const std::array<std::string, 4>& listDateLabels,
                           const std::array<int, 4>* hitCounts = nullptr);
  // Saves as prefix + the moment of saving + ".pdf" in the folder, or under the first free name
  // "-2", "-3", ... of that stem; never over another report.
  WrittenReport Save(const std::filesystem::path& folder, const std::string& prefix);

  // The distance of the lines in the chapters before the hit reports: the line break between two label
  // rows, and the step of each further line of a text that wraps inside its cell.
  static constexpr double kLinePitch = 4;

  // A label cell of the width and a value cell to the right margin, both 10 high, then the line break.
  // A text wider than its cell wraps inside it, and the line break follows the row's last line.
  void LabelAndValue(double labelWidth, const std::string& label, const std::string& value, double lineBreak);
  void Log(const std::string& text) const;

 private:
  void Header();
  void Footer();

  PdfDocument& pdf_;
  const platform::Clock& clock_;
  const std::function<void(const std::string&)>& log_;
  std::filesystem::path logoFile_;
};

// The name of a phonetic mode 0..4 as the reports show it; the similarity mode names its threshold
// (percent): "Ähnlichkeit (Schwelle 88 %)".
std::string PhoneticModeText(int mode, int similarityThreshold);

}  // namespace vmk::reports
