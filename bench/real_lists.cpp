/*
 * Reads the UN, UK and OFAC files with the publisher's readers, tags each row with its list and
 * groups the rows into parties by each list's entry key, turning each row's name into family and
 * given names. The EU names file is parsed by a small JSON reader and yields both table rows and
 * parties. Names are kept trimmed, in the order first seen, without duplicates and only with a
 * Latin form. A party left with no name is dropped.
 */
#include "real_lists.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "publish/list_reader.h"
#include "publish/list_text.h"
#include "text/cp1252.h"

namespace vmk::bench {
namespace {

namespace fs = std::filesystem;
using screening::ListId;

// The part of JSON the EU names file uses: objects, arrays, strings; numbers and literals are kept
// as written.
struct Json {
  // text holds a string's decoded contents or a scalar as written; items and members are filled
  // only for arrays and objects, members in file order with repeated keys kept.
  enum class Kind { Scalar, String, Array, Object } kind = Kind::Scalar;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json* Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
  // The member's text when it is a string, else "".
  std::string Text(std::string_view name) const {
    const Json* member = Member(name);
    return member != nullptr && member->kind == Kind::String ? member->text : std::string();
  }
  // The strings of the member's array.
  std::vector<std::string> Texts(std::string_view name) const {
    std::vector<std::string> texts;
    if (const Json* member = Member(name); member != nullptr) {
      for (const Json& item : member->items) {
        if (item.kind == Kind::String) texts.push_back(item.text);
      }
    }
    return texts;
  }
};

// Recursive descent over one buffer; every method moves the shared cursor pos_, and after a
// failure Position tells how far parsing got.
class JsonParser {
 public:
  explicit JsonParser(std::string_view in) : in_(in) {}

  std::optional<Json> Document() {
    std::optional<Json> value = Value();
    Blanks();
    // Only blanks may follow the value, so "{} x" fails with the cursor at the x.
    if (!value || pos_ != in_.size()) return std::nullopt;
    return value;
  }
  std::size_t Position() const { return pos_; }

 private:
  void Blanks() {
    while (pos_ < in_.size() &&
           (in_[pos_] == ' ' || in_[pos_] == '\n' || in_[pos_] == '\r' || in_[pos_] == '\t'))
      ++pos_;
  }
  bool Take(char c) {
    Blanks();
    if (pos_ < in_.size() && in_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::optional<Json> Value() {
    Blanks();
    if (pos_ >= in_.size()) return std::nullopt;
    Json value;
    const char c = in_[pos_];
    if (c == '"') {
      value.kind = Json::Kind::String;
      if (!String(value.text)) return std::nullopt;
    } else if (c == '[') {
      value.kind = Json::Kind::Array;
      ++pos_;
      // An empty array returns here; otherwise each comma needs another item, so "[1,]" fails when
      // Value meets the "]".
      if (Take(']')) return value;
      do {
        std::optional<Json> item = Value();
        if (!item) return std::nullopt;
        value.items.push_back(std::move(*item));
      } while (Take(','));
      if (!Take(']')) return std::nullopt;
    } else if (c == '{') {
      value.kind = Json::Kind::Object;
      ++pos_;
      if (Take('}')) return value;
      do {
        std::string key;
        Blanks();
        if (!String(key) || !Take(':')) return std::nullopt;
        std::optional<Json> member = Value();
        if (!member) return std::nullopt;
        value.members.emplace_back(std::move(key), std::move(*member));
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    } else {
      // Anything else runs unchecked to the next delimiter, so numbers, true, false and null are
      // kept as text.
      const std::size_t start = pos_;
      while (pos_ < in_.size() && std::string_view(",]} \t\r\n").find(in_[pos_]) == std::string_view::npos)
        ++pos_;
      // Nothing before a delimiter, as at a stray "," or "]", is an error.
      if (pos_ == start) return std::nullopt;
      value.text = std::string(in_.substr(start, pos_ - start));
    }
    return value;
  }

  bool Hex4(char32_t& cp) {
    // Exactly four hex digits are read, so "00e4" gives 0xE4.
    if (pos_ + 4 > in_.size()) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = in_[pos_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') {
        cp |= static_cast<char32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        cp |= static_cast<char32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        cp |= static_cast<char32_t>(h - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  bool String(std::string& out) {
    if (pos_ >= in_.size() || in_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '"') return true;
      // Bytes other than quote and backslash are copied as they are, so UTF-8 in the file passes
      // through.
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= in_.size()) return false;
      const char e = in_[pos_++];
      switch (e) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t cp = 0;
          if (!Hex4(cp)) return false;
          // A high surrogate and the low one after it make one character.
          if (cp >= 0xD800 && cp < 0xDC00 && in_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            char32_t low = 0;
            if (!Hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          text::AppendUtf8(out, cp);
          break;
        }
        default:
          out += e;
      }
    }
    return false;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

std::string Trimmed(const std::optional<std::string>& value) {
  return value ? text::TrimBlanks(*value) : std::string();
}

std::string Value(const publish::ListEntry& entry, const char* column) {
  const auto found = entry.values.find(column);
  return found == entry.values.end() ? std::string() : Trimmed(found->second);
}

// Empty words are skipped, so {"Ali", "", "Khan"} gives "Ali Khan".
std::string JoinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

// A name a customer file could hold: letters, and no "?" that stands for a character without a Latin
// form.
bool HasLatinForm(const PartyName& name) {
  bool letter = false;
  for (const std::string* part : {&name.family, &name.given}) {
    for (const char c : *part) {
      const auto b = static_cast<unsigned char>(c);
      if (c == '?') return false;
      // Bytes from 0xC0 up are the accented Latin letters of Windows-1252, so "Öztürk" counts,
      // while a name of digits and punctuation only does not.
      if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0) letter = true;
    }
  }
  return letter;
}

void AddName(ListedParty& party, PartyName name) {
  // Trimmed before the comparison, so " Ali" and "Ali" count as one name; the first spelling added
  // stays first.
  name.family = text::TrimBlanks(name.family);
  name.given = text::TrimBlanks(name.given);
  if (!HasLatinForm(name)) return;
  for (const PartyName& known : party.names) {
    if (known == name) return;
  }
  party.names.push_back(std::move(name));
}

// The OFAC files write an individual "FAMILY, Given Names".
PartyName OfacName(const std::string& name, bool person) {
  if (!person) return {name, ""};
  const std::size_t comma = name.find(',');
  // A person without a comma is split at the last blank instead.
  if (comma == std::string::npos) return SplitWholeName(name);
  // The given part keeps the blank after the comma; AddName trims it, so "DOE, John Paul" ends as
  // {"DOE", "John Paul"}.
  return {name.substr(0, comma), name.substr(comma + 1)};
}

// Parties of one list, keyed by the column that names the entry each row belongs to, in list order.
class PartyCollector {
 public:
  // emplace leaves an existing key alone, so list and person come from the key's first row only.
  // The returned reference may not outlive the next new key, since push_back can move the vector.
  ListedParty& Of(const std::string& key, ListId list, bool person) {
    const auto [it, added] = indexOf_.emplace(key, parties_.size());
    if (added) parties_.push_back({list, person, {}});
    return parties_[it->second];
  }
  void MoveTo(std::vector<ListedParty>& all) {
    for (ListedParty& party : parties_) {
      // Parties whose names all failed the Latin-form test are dropped; the moved-from parties
      // stay behind, so MoveTo is called once.
      if (!party.names.empty()) all.push_back(std::move(party));
    }
  }

 private:
  std::map<std::string, std::size_t> indexOf_;
  std::vector<ListedParty> parties_;
};

void CollectUn(const std::vector<publish::ListEntry>& rows, std::vector<ListedParty>& all) {
  PartyCollector parties;
  for (const publish::ListEntry& row : rows) {
    // Only individuals have a second name; an entity's name is its first name.
    const std::string first = Value(row, "FirstName"), second = Value(row, "SecondName");
    // Decided per row, but the party keeps the decision of its first row.
    const bool person = !second.empty();
    ListedParty& party = parties.Of(Value(row, "DataId"), ListId::UN, person);
    const std::string alias = Value(row, "Alias");
    // A row carries either an alias or the main name; a person's alias is split by its last word.
    if (alias.empty()) {
      AddName(party, person ? PartyName{second, first} : PartyName{first, ""});
    } else {
      AddName(party, person ? SplitWholeName(alias) : PartyName{alias, ""});
    }
  }
  parties.MoveTo(all);
}

void CollectUk(const std::vector<publish::ListEntry>& rows, std::vector<ListedParty>& all) {
  PartyCollector parties;
  // The primary names first, so each party's first name is its primary one.
  for (const bool primary : {true, false}) {
    for (const publish::ListEntry& row : rows) {
      // Case is ignored, so "PRIMARY NAME" matches; rows of any other alias type go to the second
      // pass.
      if (text::EqualsIgnoringAsciiCase(Value(row, "AliasType"), "Primary name") != primary) continue;
      const bool person = text::EqualsIgnoringAsciiCase(Value(row, "GroupType"), "Individual");
      ListedParty& party = parties.Of(Value(row, "GroupID"), ListId::UK, person);
      // Name1 to Name5 are a person's given names; for an entity they come before Name6 in one
      // whole name.
      const std::string given = JoinWords({Value(row, "Name1"), Value(row, "Name2"), Value(row, "Name3"),
                                           Value(row, "Name4"), Value(row, "Name5")});
      if (person) {
        AddName(party, {Value(row, "Name6"), given});
      } else {
        AddName(party, {JoinWords({given, Value(row, "Name6")}), ""});
      }
    }
  }
  parties.MoveTo(all);
}

void CollectUs(const std::vector<publish::ListEntry>& rows, std::vector<ListedParty>& all) {
  PartyCollector parties;
  for (const publish::ListEntry& row : rows) {
    const std::string type = Value(row, "SDNType");
    // Vessels and aircraft are no customers.
    if (type == "vessel" || type == "aircraft") continue;
    const bool person = type == "individual";
    ListedParty& party = parties.Of(Value(row, "EntityNumber"), ListId::US, person);
    const std::string alternate = Value(row, "AlternateName");
    // An alternate name, where the row has one, stands in for the main name of that row.
    AddName(party, OfacName(alternate.empty() ? Value(row, "Name") : alternate, person));
  }
  parties.MoveTo(all);
}

// One EU table row per distinct spelling of an entity (its name and its aliases), as the reader of the
// official file makes one per name alias; the names file has no addresses, so those columns are empty.
std::string ReadEuNames(const fs::path& file, publish::SanctionsData& data, std::vector<ListedParty>& parties,
                        std::size_t& rows) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  JsonParser parser(content);
  const std::optional<Json> document = parser.Document();
  if (!document) return file.string() + ": no JSON at byte " + std::to_string(parser.Position());
  const Json* entities = document->Member("entities");
  if (entities == nullptr || entities->kind != Json::Kind::Array) return file.string() + ": no entities";

  // Each column without a key starts empty, so every row carries the table's full set of plain
  // columns; key columns are not set here.
  publish::ListEntry base{ListId::EU, {}};
  for (const auto& column : screening::Schema(ListId::EU).columns) {
    if (column.key == screening::KeyKind::None) base.values[column.name] = "";
  }
  for (const Json& entity : entities->items) {
    const bool person = entity.Text("type") == "individual";
    // The primary name stays in front, and an alias equal to it or to an earlier alias is dropped,
    // compared byte for byte.
    std::vector<std::string> spellings = {entity.Text("name")};
    for (std::string& alias : entity.Texts("aliases")) {
      if (std::find(spellings.begin(), spellings.end(), alias) == spellings.end())
        spellings.push_back(std::move(alias));
    }
    publish::ListEntry entry = base;
    // Every row of the entity repeats the primary spelling in Name; only WholeName differs between
    // them.
    entry.values["Name"] = publish::ToListText(spellings.front());
    entry.values["EntityType"] = person ? "person" : "enterprise";
    std::string birthDates;
    for (const std::string& date : entity.Texts("birthdates")) {
      birthDates += (birthDates.empty() ? "" : "; ") + publish::ListDate(date);
    }
    entry.values["BirthDate"] = birthDates;
    ListedParty party{ListId::EU, person, {}};
    for (const std::string& spelling : spellings) {
      // An empty spelling, as an empty primary name, gives no row and no name.
      if (spelling.empty()) continue;
      const std::string listText = publish::ToListText(spelling);
      entry.values["WholeName"] = listText;
      data.entries.push_back(entry);
      ++rows;
      AddName(party, person ? SplitWholeName(listText) : PartyName{listText, ""});
    }
    // An entity whose spellings all lack a Latin form still has its table rows but no party.
    if (!party.names.empty()) parties.push_back(std::move(party));
  }
  data.dates[static_cast<std::size_t>(Index(ListId::EU))] = publish::ListDate(document->Text("generated"));
  return "";
}

}  // namespace

PartyName SplitWholeName(const std::string& name) {
  const std::string trimmed = text::TrimBlanks(name);
  // E.g. "Anna Maria Schmidt" gives {"Schmidt", "Anna Maria"}; a single word is the family name
  // alone.
  const std::size_t blank = trimmed.rfind(' ');
  if (blank == std::string::npos) return {trimmed, ""};
  return {trimmed.substr(blank + 1), text::TrimBlanks(trimmed.substr(0, blank))};
}

std::optional<RealLists> ReadRealLists(const fs::path& folder, std::string& error) {
  RealLists lists;
  const auto take = [&](publish::ListRead read, ListId list,
                        void (*collect)(const std::vector<publish::ListEntry>&, std::vector<ListedParty>&)) {
    if (!read.Ok()) {
      error = read.error;
      return false;
    }
    const auto index = static_cast<std::size_t>(Index(list));
    // Rows are tagged before collection and moved out only after it, since the collectors read
    // them.
    for (publish::ListEntry& entry : read.entries) entry.list = list;
    collect(read.entries, lists.parties);
    lists.rows[index] += read.entries.size();
    // A date is written only where the slot still holds "-".
    if (lists.data.dates[index] == "-") lists.data.dates[index] = read.date;
    std::move(read.entries.begin(), read.entries.end(), std::back_inserter(lists.data.entries));
    return true;
  };
  // The EU file goes first, and its failure is only kept in euError; the read goes on without it.
  lists.euError = ReadEuNames(folder / "eu" / "eu_names_2026-01.json", lists.data, lists.parties,
                              lists.rows[static_cast<std::size_t>(Index(ListId::EU))]);
  // && stops at the first failed reader, leaving its error in `error`; later lists are not read.
  const bool read =
      take(publish::ReadUnConsolidatedXml(folder / "un" / "consolidated.xml"), ListId::UN, CollectUn) &&
      take(publish::ReadUkList(folder / "uk" / "conlist_2020_excerpt.csv"), ListId::UK, CollectUk) &&
      take(publish::ReadOfacSdnCsv(folder / "us" / "ofac_sdn.csv", folder / "us" / "ofac_alt.csv",
                                   folder / "us" / "ofac_add.csv"),
           ListId::US, CollectUs);
  if (!read) return std::nullopt;
  return lists;
}

}  // namespace vmk::bench
