// Times the unpacking of a database pack of realistic size and a single search in each phonetic mode.
//   vmk-bench-single-search [repetitions]
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "generated_lists.h"
#include "log/run_log.h"
#include "platform/dialogs.h"
#include "publish/pack_writer.h"
#include "publish/sanctions_db_writer.h"
#include "screening/database_unpack.h"
#include "screening/list_search.h"
#include "screening/prepare_search.h"
#include "screening/sanctions_db.h"
#include "screening/similarity_index.h"

namespace {

namespace fs = std::filesystem;
using namespace vmk;
using screening::ListId;
using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time in milliseconds, fractions kept.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so "abc" and "0" both mean one repetition; no
  // argument means five.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string pattern = (fs::temp_directory_path() / "vmk-bench-XXXXXX").string();
  // mkdtemp replaces the Xs in place, so pattern then names the folder it made.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;

  auto start = Clock::now();
  const publish::SanctionsData data = bench::GenerateLists();
  if (std::string error = publish::WriteSanctionsDatabase(dir / "source.sqlite", data); !error.empty()) {
    std::cerr << error << "\n";
    return 1;
  }
  // The pack goes into the same folder the unpacking below reads from.
  publish::WritePackFromFile(dir / screening::kPackName, publish::PackSignature::V2,
                             screening::kPackEntryName, dir / "source.sqlite", true);
  std::cout << "database of 20000/1500/5000/30000 rows built and packed in " << MillisecondsSince(start)
            << " ms (database " << fs::file_size(dir / "source.sqlite") / 1024 << " KiB, pack "
            << fs::file_size(dir / screening::kPackName) / 1024 << " KiB)\n";

  log::RunLog runLog;
  platform::HeadlessDialogs dialogs(std::cerr);
  double unpackTotal = 0;
  screening::WorkingCopy copy;
  for (int i = 0; i < repetitions; ++i) {
    // Removing the working copy first makes each repetition start without one.
    copy.Delete();
    start = Clock::now();
    screening::EnsureDatabaseUnpacked(dir, copy, runLog, dialogs);
    unpackTotal += MillisecondsSince(start);
  }
  std::cout << "unpack: " << unpackTotal / repetitions << " ms\n";

  // The similarity mode makes its index of the names at its first search after a list update; the
  // figure is that of the searches after it.
  const auto indexStart = Clock::now();
  // Built once before the mode loop, so the similarity searches below do not include it.
  screening::SimilarityIndexOf(copy.Path());
  const double indexMilliseconds = MillisecondsSince(indexStart);
  const char* const modeNames[] = {"Klartext", "Soundex", "Double Metaphone", "Alle Phonetiken",
                                   "Ähnlichkeit"};
  // modeNames needs a name for each mode from 0 through kSimilarity.
  for (int mode = 0; mode <= screening::kSimilarity; ++mode) {
    bench::KeysOnlyHost host;
    screening::HitReports reports;
    double total = 0;
    int hits = 0;
    for (int i = 0; i < repetitions; ++i) {
      screening::SearchState state;
      state.mode = mode;
      // One selection string per list, made of '1' characters only.
      state.selection = {std::string(29, '1'), std::string(20, '1'), std::string(29, '1'),
                         std::string(33, '1')};
      // A name in the first term and a street in the third; the other two are empty.
      state.terms = {"Vikdra Melkanov", "", "Street", ""};
      start = Clock::now();
      screening::PrepareSearch(state, host);
      screening::SearchAllLists(state, copy.Path(), reports, runLog);
      total += MillisecondsSince(start);
      // Overwritten each repetition, so the count printed is that of the last one.
      hits = state.hitCounts[0] + state.hitCounts[1] + state.hitCounts[2] + state.hitCounts[3];
    }
    std::cout << "single search, " << modeNames[mode] << ": " << total / repetitions << " ms (" << hits
              << " hits)";
    if (mode == screening::kSimilarity)
      std::cout << "; its index made once in " << indexMilliseconds << " ms";
    std::cout << "\n";
  }
  // Removes the folder with the database and pack made above.
  fs::remove_all(dir);
  return 0;
}
