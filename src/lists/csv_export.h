// The CSV exports of a list search: "VMK_LS_All_<stamp>.csv" with every screened record,
// "VMK_LS_Hits_<stamp>.csv" with the records that matched and "VMK_LS_Details_<stamp>.csv" with the
// entries each of them matched; 8-bit text, CR LF, no header, no quoting.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "lists/list_matches.h"
#include "lists/list_result.h"
#include "platform/clock.h"
#include "platform/run_files.h"

namespace vmk::lists {

class CsvExport {
 public:
  // Starts the file "<prefix><%YYYY-%MM-%DD-%HH-%II-%SS>.csv" of the folder. It is written aside and
  // takes that name ("-2", "-3", ... when the name is taken) only when closed complete.
  CsvExport(const std::filesystem::path& folder, const std::string& prefix, const platform::Clock& clock);

  bool IsOpen() const { return file_.IsOpen(); }
  // The file's name once closed; before, the name it is meant to get.
  const std::filesystem::path& Path() const { return file_.Path(); }
  // T1;T2;T3;T4;N1;N2;N3;N4, and with a date ";" and the date.
  void Write(const ListResultEntry& entry, const std::string& date = "");
  // ID;T1;T2;T3;T4;list;number;name;match;status;decision;score: one matched entry of a record and how
  // it stands for the record's customer; the score (percent) only in the similarity mode, empty
  // otherwise. A ";" inside the entry's texts becomes ",", so that every line keeps its twelve fields.
  void WriteMatch(const std::string& id, const std::array<std::string, 4>& terms, const MatchedEntry& entry);
  // True when every line reached the disk and the file has its name; otherwise nothing is left of it.
  bool Close() { return file_.Publish(); }
  // Drops the file unfinished.
  void Discard() { file_.Discard(); }

 private:
  platform::NewOutputFile file_;
};

}  // namespace vmk::lists
