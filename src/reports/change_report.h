// The change report after a list update: which kept customers, screened again against the new lists,
// gained an open hit, had a decided hit reopened because its entry changed, or lost a hit; as PDF and CSV.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "reports/report_parts.h"

namespace vmk::reports {

// One change of a re-screening against the screening before it (Windows-1252 texts).
struct ListChange {
  enum class Kind { NewHit, Gone, Reopened };  // "neuer Treffer", "weggefallen", "wiedereröffnet"
  Kind kind = Kind::NewHit;
  std::string id;                    // customer number, "" without one
  std::array<std::string, 4> terms;  // the customer's four terms
  std::string list;                  // "EU", "UN", "UK", "US"
  std::string number, name;          // the listed entry's number and name
  std::string state;                 // its state now: "offen", "geändert (Treffer bestätigt)", "" for Gone
};

struct ChangeReportInput {
  std::array<std::string, 4> listDateLabels;  // as the list-search report gets them
  std::array<std::string, 6> person;          // company, addition, street, postcode, town, e-mail
  std::filesystem::path saveFolder;
  std::filesystem::path logoFile;
  long long records = 0;            // customers screened again
  std::vector<ListChange> changes;  // in the order found; empty: nothing changed
};

struct WrittenChangeReport {
  WrittenReport pdf;          // as WriteListSearchReport returns it (path, saved)
  std::filesystem::path csv;  // the CSV's path; when it could not be saved, the name it was meant to get
  bool csvSaved = false;
};

// Writes "VMK_LS_Aenderungen_<%YYYY-%MM-%DD-%HH-%II-%SS>.pdf" and ".csv" into the save folder, both with
// the same moment, each under the first free name of its stem ("-2", "-3", ...), each written aside and
// named only when complete.
//
// The PDF: the shared header and personalisation, then the count of customers screened again with the
// list dates, then the new open hits, the reopened hits and the hits gone, each chapter with its count
// and its rows in the order found. The CSV (8-bit, CR LF, no quoting, a ";" inside a text becomes ","):
// "Art;ID;Name1;Name2;Adresse1;Adresse2;list;number;name;status", then one line per change in the order
// found, Art being "neu", "wiedereröffnet" or "weggefallen". With no changes each file holds the
// NoChangesLine instead.
WrittenChangeReport WriteChangeReport(const ChangeReportInput& input, const platform::Clock& clock);

// The one line said when nothing changed (Windows-1252): "Keine Änderungen: <n> Kunden nach dem
// Listen-Update erneut geprüft, keine neuen, weggefallenen oder wiedereröffneten Treffer."
std::string NoChangesLine(long long records);

}  // namespace vmk::reports
