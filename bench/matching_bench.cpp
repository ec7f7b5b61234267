// Measures what the list search's matching finds in each phonetic mode, against the database of a
// release of the real public lists:
//   flagged            the share of 10 000 made-up German customers with a hit in any list (false alarms);
//   recall             the share of spelling variants of listed names found in the entry's own list, each
//                      searched as a customer record with a German street and town as its address;
//   recall_names_only  the same with the address terms empty, as when addresses are not compared.
// The line "mode=3-before-mend" gives the "Alle Phonetiken" figures by the former key rule (words without
// a key kept as empty keys), made with a copy of the former key functions on the search terms and on the
// key columns of a database of its own, so it stays the same whichever rule the program has.
//   vmk-bench-matching [lists folder] [customer file]
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "generated_lists.h"
#include "lists/master_import.h"
#include "name_variants.h"
#include "old_key_rule.h"
#include "real_lists.h"
#include "screening/list_count_engine.h"
#include "screening/prepare_search.h"
#include "screening/sanctions_db.h"
#include "text/latin_fold.h"

namespace {

namespace fs = std::filesystem;
using namespace vmk;
using screening::ListId;
using Terms = std::array<std::string, 4>;

constexpr std::size_t kSampleSize = 300;
constexpr unsigned kSeed = 20260128;

// A customer file's records as the master import stores them: each line folded into Windows-1252 when
// the file is UTF-8, cleaned and split; the ID is not a term.
std::vector<Terms> ReadCustomers(const fs::path& file) {
  const lists::ImportFileShape shape = lists::InspectImportFile(file);
  std::ifstream in(file, std::ios::binary);
  if (shape.byteOrderMark) in.ignore(3);
  std::vector<Terms> records;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (shape.utf8) line = text::FoldUtf8ToCp1252(line);
    const lists::MasterRecord r = lists::SplitImportLine(lists::CleanImportLine(line), true);
    records.push_back({r.name1, r.name2, r.address1, r.address2});
  }
  return records;
}

// One name field of a customer record holding the text, cleaned as the import cleans it.
std::string NameField(const std::string& name) {
  std::string field = lists::CleanImportLine(name);
  std::replace(field.begin(), field.end(), ';', ' ');
  return field;
}

// A spelling variant of a listed name and the list it must be found in.
struct Probe {
  ListId list = ListId::EU;
  bench::VariantKind kind = bench::kDoubled;
  Terms terms;
};

// `count` parties drawn evenly from the lists; a list with fewer gives all it has and the others share
// the rest.
std::vector<const bench::ListedParty*> Sample(const std::vector<bench::ListedParty>& parties,
                                              std::size_t count, std::mt19937& random) {
  std::array<std::vector<const bench::ListedParty*>, 4> byList;
  for (const bench::ListedParty& party : parties)
    byList[static_cast<std::size_t>(Index(party.list))].push_back(&party);
  std::array<std::size_t, 4> order = {0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(),
                   [&](auto a, auto b) { return byList[a].size() < byList[b].size(); });
  std::size_t listsLeft = static_cast<std::size_t>(
      std::count_if(byList.begin(), byList.end(), [](const auto& list) { return !list.empty(); }));
  std::vector<const bench::ListedParty*> sample;
  for (const std::size_t list : order) {
    std::vector<const bench::ListedParty*>& candidates = byList[list];
    if (candidates.empty()) continue;
    const std::size_t quota = std::min(candidates.size(), (count - sample.size()) / listsLeft--);
    for (std::size_t i = 0; i < quota; ++i) {
      std::swap(candidates[i], candidates[i + random() % (candidates.size() - i)]);
      sample.push_back(candidates[i]);
    }
  }
  return sample;
}

enum class KeyRule { Present, Former };

// The hit counts of every record in the mode, the keys made by the search preparation or by the former
// rule. A record without any term is not searched and keeps no hits.
std::vector<std::array<int, 4>> CountHits(screening::ListCountEngine& engine,
                                          const std::vector<Terms>& records, int mode, KeyRule rule,
                                          int threshold) {
  bench::KeysOnlyHost host;
  std::vector<screening::SearchState> states;
  std::vector<std::size_t> recordOf;
  for (std::size_t i = 0; i < records.size(); ++i) {
    screening::SearchState state;
    state.mode = mode;
    state.similarityThreshold = threshold;
    state.terms = records[i];
    const bool accepted =
        rule == KeyRule::Present ? screening::PrepareSearch(state, host) == 0 : bench::SetOldKeys(state);
    if (!accepted) continue;
    states.push_back(std::move(state));
    recordOf.push_back(i);
  }
  engine.CountAll(std::span<screening::SearchState>(states));
  std::vector<std::array<int, 4>> hits(records.size());
  for (std::size_t i = 0; i < states.size(); ++i) hits[recordOf[i]] = states[i].hitCounts;
  return hits;
}

std::string Percent(std::size_t part, std::size_t whole) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << (whole == 0 ? 0.0 : 100.0 * part / whole);
  return out.str();
}

struct Figures {
  std::string flagged, recall, recallNamesOnly;
  std::array<std::string, bench::kVariantKindCount> namesOnlyByKind;
};

Figures Measure(screening::ListCountEngine& engine, const std::vector<Terms>& customers,
                const std::vector<Probe>& probes, int mode, KeyRule rule,
                int threshold = screening::kDefaultSimilarityThreshold) {
  std::vector<Terms> records = customers;
  for (const Probe& probe : probes) records.push_back(probe.terms);
  for (const Probe& probe : probes) records.push_back({probe.terms[0], probe.terms[1], "", ""});
  const std::vector<std::array<int, 4>> hits = CountHits(engine, records, mode, rule, threshold);

  Figures figures;
  const auto flagged =
      std::count_if(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(customers.size()),
                    [](const auto& h) { return h[0] + h[1] + h[2] + h[3] > 0; });
  figures.flagged = Percent(static_cast<std::size_t>(flagged), customers.size());
  std::size_t found = 0, foundNamesOnly = 0;
  std::array<std::size_t, bench::kVariantKindCount> ofKind{}, foundOfKind{};
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const auto list = static_cast<std::size_t>(Index(probes[i].list));
    if (hits[customers.size() + i][list] > 0) ++found;
    const bool namesOnly = hits[customers.size() + probes.size() + i][list] > 0;
    if (namesOnly) ++foundNamesOnly;
    ++ofKind[probes[i].kind];
    if (namesOnly) ++foundOfKind[probes[i].kind];
  }
  figures.recall = Percent(found, probes.size());
  figures.recallNamesOnly = Percent(foundNamesOnly, probes.size());
  for (std::size_t k = 0; k < ofKind.size(); ++k)
    figures.namesOnlyByKind[k] = Percent(foundOfKind[k], ofKind[k]);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const fs::path shared = fs::path(VELDMARK_SOURCE_DIR) / ".." / "shared" / "data";
  const fs::path listFolder = argc > 1 ? fs::path(argv[1]) : shared / "lists";
  const fs::path customerFile = argc > 2 ? fs::path(argv[2]) : shared / "customers" / "kunden_de_10000.csv";
  if (!fs::exists(listFolder / "us" / "ofac_sdn.csv") || !fs::exists(customerFile)) {
    std::cout << "matching: real lists (" << listFolder.string() << ") or customer file ("
              << customerFile.string() << ") missing, skipped\n";
    return 0;
  }
  std::string pattern = (fs::temp_directory_path() / "vmk-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;

  std::string error;
  std::optional<bench::RealLists> lists = bench::ReadRealLists(listFolder, error);
  if (!lists) {
    std::cerr << error << "\n";
    fs::remove_all(dir);
    return 1;
  }
  // The database of the release, and the same rows with key columns by the former rule.
  const fs::path database = dir / screening::kWorkingCopyName, formerDatabase = dir / "former.adb";
  error = publish::WriteSanctionsDatabase(database, lists->data);
  if (error.empty()) {
    publish::SanctionsData former = lists->data;
    for (publish::ListEntry& entry : former.entries) bench::SetOldKeyColumns(entry);
    error = publish::WriteSanctionsDatabase(formerDatabase, former);
  }
  if (!error.empty()) {
    std::cerr << error << "\n";
    fs::remove_all(dir);
    return 1;
  }

  const std::vector<Terms> customers = ReadCustomers(customerFile);
  std::mt19937 random(kSeed);
  const std::vector<const bench::ListedParty*> sample = Sample(lists->parties, kSampleSize, random);
  std::vector<Probe> probes;
  std::array<std::size_t, 4> sampledOf{};
  for (const bench::ListedParty* party : sample) {
    ++sampledOf[static_cast<std::size_t>(Index(party->list))];
    for (const bench::NameVariant& variant : bench::SpellingVariants(*party, random)) {
      // A German street and town of one of the customers.
      const Terms& address = customers[probes.size() % customers.size()];
      probes.push_back(
          {party->list,
           variant.kind,
           {NameField(variant.name.family), NameField(variant.name.given), address[2], address[3]}});
    }
  }

  const auto& rows = lists->rows;
  std::cout << "lists: EU " << rows[0] << " rows"
            << (lists->euError.empty() ? " (names file 2026-01, no addresses)"
                                       : " (left out: " + lists->euError + ")")
            << ", UN " << rows[1] << " (XML), UK " << rows[2] << " (OFSI excerpt), US " << rows[3]
            << " (OFAC SDN/ALT/ADD); " << customers.size() << " customers; " << sample.size()
            << " listed persons/entities (EU " << sampledOf[0] << ", UN " << sampledOf[1] << ", UK "
            << sampledOf[2] << ", US " << sampledOf[3] << ") with " << probes.size()
            << " variants; modes 0 Klartext, 1 Soundex, 2 Double Metaphone, 3 Alle Phonetiken, 4 Ähnlichkeit "
               "(threshold "
            << screening::kDefaultSimilarityThreshold << " %)" << std::endl;

  std::vector<Figures> all;
  long long failed = 0;
  {
    screening::SanctionsDatabase opened(database);
    screening::ListCountEngine engine(opened);
    for (int mode = 0; mode <= screening::kSimilarity; ++mode) {
      all.push_back(Measure(engine, customers, probes, mode, KeyRule::Present));
      std::cout << "mode=" << mode << " flagged=" << all.back().flagged << " recall=" << all.back().recall
                << " recall_names_only=" << all.back().recallNamesOnly << std::endl;
    }
    // How the similarity mode's figures move with its threshold, the default among them.
    for (int threshold = 80; threshold <= 96; threshold += 2) {
      const Figures figures =
          Measure(engine, customers, probes, screening::kSimilarity, KeyRule::Present, threshold);
      std::cout << "  mode=4 threshold=" << threshold << " flagged=" << figures.flagged
                << " recall=" << figures.recall << " recall_names_only=" << figures.recallNamesOnly
                << std::endl;
    }
    failed += engine.FailedCounts();
  }
  {
    screening::SanctionsDatabase opened(formerDatabase);
    screening::ListCountEngine engine(opened);
    all.push_back(Measure(engine, customers, probes, screening::kAllPhonetics, KeyRule::Former));
    std::cout << "mode=3-before-mend flagged=" << all.back().flagged << " recall=" << all.back().recall
              << " recall_names_only=" << all.back().recallNamesOnly << std::endl;
    failed += engine.FailedCounts();
  }

  std::cout << "recall_names_only by variant (modes 0/1/2/3/4/3-before-mend):\n";
  for (int kind = 0; kind < bench::kVariantKindCount; ++kind) {
    const auto n =
        std::count_if(probes.begin(), probes.end(), [&](const Probe& p) { return p.kind == kind; });
    std::cout << "  variant=" << bench::kVariantKindNames[static_cast<std::size_t>(kind)] << " n=" << n
              << " ";
    for (std::size_t m = 0; m < all.size(); ++m)
      std::cout << (m == 0 ? "" : "/") << all[m].namesOnlyByKind[static_cast<std::size_t>(kind)];
    std::cout << "\n";
  }
  if (failed > 0) std::cout << failed << " counts could not be made and stand as 0\n";
  std::cout << "took " << std::fixed << std::setprecision(1)
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
  fs::remove_all(dir);
  return 0;
}
