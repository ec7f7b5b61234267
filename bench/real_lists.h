// The real public lists of ../shared/data/lists read with the publisher's readers into the rows of a
// release, plus an EU table made from the names file of the EU list, and the listed persons and entities
// behind those rows with their names as a customer file would hold them.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "publish/sanctions_db_writer.h"

namespace vmk::bench {

// A name as the two name fields of a customer record hold it: a person's family name and given names,
// an entity's whole name in `family` with `given` empty. Windows-1252.
struct PartyName {
  std::string family, given;
  bool operator==(const PartyName&) const = default;
};

// One listed person or entity and the spellings its list gives it, the primary name first. Only names
// with a Latin form are kept.
struct ListedParty {
  screening::ListId list = screening::ListId::EU;
  bool person = false;
  std::vector<PartyName> names;
};

struct RealLists {
  publish::SanctionsData data;
  std::vector<ListedParty> parties;
  std::array<std::size_t, 4> rows{};  // EU, UN, UK, US
  std::string euError;                // why the EU names file was left out, empty when it was read
};

// UN XML, the UK OFSI excerpt, the OFAC SDN files and the EU names file of `folder`. Nothing, with the
// error, when one of UN, UK and OFAC cannot be read; the EU table is left out when its file cannot.
std::optional<RealLists> ReadRealLists(const std::filesystem::path& folder, std::string& error);

// A person's whole name split as a customer file holds it: the last word the family name, the words
// before it the given names.
PartyName SplitWholeName(const std::string& name);

}  // namespace vmk::bench
