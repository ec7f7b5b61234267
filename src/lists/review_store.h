// The officer's decisions on matched entries, kept in Pruefungen.sqlite beside the search history: per
// customer and listed entry "kein Treffer" or "Treffer bestätigt", with the reason, the user and the
// time, and the fingerprint of the entry's listed data the decision was made on. Every decision,
// withdrawal and re-opening, and every search-history row, is also a row of a log whose rows each carry
// the SHA-256 of the row before and of their own content, so that a row changed afterwards shows.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "screening/sanctions_db.h"
#include "screening/sanctions_schema.h"

namespace vmk::lists {

inline constexpr const char* kReviewFile = "Pruefungen.sqlite";

enum class Verdict { NoHit, ConfirmedHit };
// "kein Treffer", "Treffer bestätigt" (Windows-1252).
std::string VerdictText(Verdict verdict);

// How a matched entry stands for a customer: no decision, a decision on the entry as it is listed now,
// or a decision on data the list has changed since.
enum class ReviewState { Open, Reviewed, Changed };
// "offen", "geprüft", "geändert" (Windows-1252).
std::string ReviewStateText(ReviewState state);

// Whom a decision is about: the customer number of the unattended import, or without one the four terms
// as imported.
struct Customer {
  std::string id;
  std::array<std::string, 4> terms;
};
// The key the store keeps a customer under: "ID:<number>" or "Begriffe:<t1>;<t2>;<t3>;<t4>".
std::string CustomerKey(const Customer& customer);

// The fingerprint of a listed entry: the SHA-256 (hex) of the names, addresses and dates of every row
// of its list that carries its number, independent of the rows' order. "" when no row carries it.
std::string EntryFingerprint(screening::SanctionsDatabase& database, screening::ListId list,
                             const std::string& number);

// Who decides: the personalisation's name (the firm) and the login name of the process's user.
struct Reviewer {
  std::string name;
  std::string login;
};
// The login name of the process's user ("" when it cannot be told).
std::string LoginName();

struct Decision {
  Customer customer;
  screening::ListId list = screening::ListId::EU;
  std::string number;       // the entry's identifying number in its list
  std::string name;         // the entry's name as listed, for the officer's eyes
  std::string fingerprint;  // of the entry's listed data when decided
  Verdict verdict = Verdict::NoHit;
  std::string reason;  // required, never empty
  Reviewer reviewer;
  long long time = 0;     // seconds since 1970 on the local wall clock, as the history counts
  bool reopened = false;  // the listed data changed after the decision (the re-opening is logged once)
};

// A matched entry as the store sees it for a customer.
struct EntryReview {
  ReviewState state = ReviewState::Open;
  std::optional<Verdict> verdict;  // the decision in force, also when the entry changed since
};

// One store file. Every call opens its own connection and uses one transaction, so runs side by side
// see each other's decisions at once; false or an empty answer when the file cannot be used. Decide and
// LogHistoryRow create the file with its tables when missing; the other calls never create it.
class ReviewStore {
 public:
  explicit ReviewStore(std::filesystem::path file);

  // Creates the file with its tables when missing; an existing file is left as it is.
  bool Create() const;
  // Records the decision, replacing an earlier one on the same customer and entry, and logs it. A
  // decision without a reason, or on an entry without number or fingerprint, is refused.
  bool Decide(const Decision& decision) const;
  // Withdraws the decision in force on the customer and entry and logs the withdrawal; false when there
  // is none.
  bool Withdraw(const Customer& customer, screening::ListId list, const std::string& number,
                const Reviewer& reviewer, long long time) const;
  // How the entry stands for the customer. A decision whose fingerprint differs from the given one is
  // marked re-opened and the re-opening logged, once; it stays Changed until it is decided again.
  EntryReview Review(const Customer& customer, screening::ListId list, const std::string& number,
                     const std::string& fingerprint, long long time) const;
  // The decisions in force, newest first; with a search text only those whose customer, number, name,
  // reason or user contains it (without regard to case).
  std::vector<Decision> Decisions(const std::string& search = "") const;
  // Logs a row just written to the search history: its rowid there and its columns as stored.
  bool LogHistoryRow(long long historyRow, const std::vector<std::string>& columns, long long time) const;

  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The check of the log: every row's hash over the row before and its own content, from the fixed start;
// every logged history row against the row in the history file. The first row that does not fit is
// named: "Protokollzeile <n>" or "Historie Zeile <rowid>". The first row follows the SHA-256 of
// "Veldmark Prüfprotokoll" (Windows-1252); a missing review file is an intact log of no rows.
struct ChainCheck {
  bool intact = false;
  long long rows = 0;       // log rows checked, the first broken one included
  std::string firstBroken;  // empty while intact
  std::string error;        // a file that could not be read
};
ChainCheck VerifyChain(const std::filesystem::path& reviewFile, const std::filesystem::path& historyFile);

}  // namespace vmk::lists
