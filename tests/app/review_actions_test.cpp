// The officer's decisions on matched entries from the window: the reason asked through the dialogs, the
// decision kept in a real Pruefungen.sqlite beside the history, the result rows and the page "Geprüfte
// Treffer" following it, and the withdrawal that opens the entry again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/window_actions.h"
#include "lists/review_store.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "text/cp1252.h"
#include "text/date_mask.h"

namespace vmk::app {
namespace {

namespace fs = std::filesystem;
using lists::Verdict;
using screening::ListId;
using text::Win1252;

// Builds a matched entry that is still open and undecided, carrying the fingerprint its decision
// is stored under.
MatchedEntryRow Matched(ListId list, const std::string& number, const std::string& name,
                        const std::string& fingerprint) {
  MatchedEntryRow entry(list, number, name, "Name: 1");
  entry.fingerprint = fingerprint;
  entry.state = "offen";
  return entry;
}

// How each entry of a result row stands: "state|decision".
std::vector<std::string> States(const std::vector<MatchedEntryRow>& entries) {
  std::vector<std::string> states;
  // Converted to UTF-8 so the expectations can be written as plain literals while the model keeps
  // Windows-1252.
  for (const MatchedEntryRow& entry : entries)
    states.push_back(text::Cp1252ToUtf8(entry.state + "|" + entry.verdict));
  return states;
}

// Applies the same conversion to the nine cells of a row on the page.
std::vector<std::string> Utf8(const std::array<std::string, 9>& cells) {
  std::vector<std::string> utf8;
  for (const std::string& cell : cells) utf8.push_back(text::Cp1252ToUtf8(cell));
  return utf8;
}

class ReviewActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first field becomes the reviewer name stored with each decision and shown on the page.
    model_.SetPersonalisation(
        {"Muster GmbH", "Einkauf", "Hauptstr. 1", "10115", "Berlin", "p@muster.example"});
    // Row 0 and row 2 are the same customer (a record imported twice); row 1 is another customer that
    // matched the same UN entry.
    model_.AddListResultRow({"Viktor Dragunov", "", "Hafenstrasse 5", "", "1", "1", "0", "0", "11.12.2026"},
                            {Matched(ListId::EU, "EU.27.28", "Viktor Dragunov", "fp-eu"),
                             Matched(ListId::UN, "QDi.1", "DRAGUNOV", "fp-un")},
                            kViktor);
    model_.AddListResultRow({Win1252("Jürgen Weiß"), "", "Musterweg 1", "", "0", "1", "0", "0", "11.12.2026"},
                            {Matched(ListId::UN, "QDi.1", "DRAGUNOV", "fp-un")}, kJuergen);
    model_.AddListResultRow({"Viktor Dragunov", "", "", "", "0", "1", "0", "0", "11.12.2026"},
                            {Matched(ListId::UN, "QDi.1", "DRAGUNOV", "fp-un")}, kViktor);
  }

  // The store lies in the context's work folder, so each test starts without one.
  std::filesystem::path ReviewFile() const { return work_ / lists::kReviewFile; }
  std::vector<lists::Decision> Stored() const { return lists::ReviewStore(ReviewFile()).Decisions(); }
  void Decide(std::size_t row, std::size_t entry, Verdict verdict, const std::string& reason) {
    // The recording dialogs return this as the officer's answer to the reason question.
    dialogs_.answerText = reason;
    DecideOnMatchedEntry(context_, row, entry, verdict);
  }

  // kJuergen has no customer number, so the page names him by name and address instead.
  const lists::Customer kViktor{"K-1001", {"Viktor Dragunov", "", "Hafenstrasse 5", ""}};
  const lists::Customer kJuergen{"", {Win1252("Jürgen Weiß"), "", "Musterweg 1", ""}};
  testing::TempDir work_;
  testing::FakeClock clock_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  MainWindowModel model_;
  screening::SearchState search_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  // The data folder is empty, because these tests touch only the review store in work_.
  AppContext context_{model_, search_, runLog_, dialogs_, desktop_, settings_, clock_, "", work_.path()};
};

TEST_F(ReviewActionsTest, DecisionWithAReasonIsStoredAndShownOnEveryRowOfTheCustomer) {
  // Entry 1 of row 0 is the UN entry QDi.1; the reason is stored trimmed.
  Decide(0, 1, Verdict::NoHit, "  Geburtsdatum weicht ab\r\n");

  ASSERT_EQ(dialogs_.textQuestions.size(), 1u);
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.textQuestions[0][0]), "Entscheidung begründen");
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.textQuestions[0][1]),
            "Kunde: K-1001\rEintrag: UN QDi.1 DRAGUNOV\rEntscheidung: kein Treffer\r\r"
            "Bitte geben Sie die Begründung der Entscheidung ein (Pflichtangabe).");
  EXPECT_TRUE(dialogs_.boxes.empty());

  const std::vector<lists::Decision> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const lists::Decision& decision = stored[0];
  EXPECT_EQ(decision.customer.id, "K-1001");
  EXPECT_EQ(decision.customer.terms, kViktor.terms);
  EXPECT_EQ(decision.list, ListId::UN);
  EXPECT_EQ(decision.number, "QDi.1");
  EXPECT_EQ(decision.name, "DRAGUNOV");
  EXPECT_EQ(decision.fingerprint, "fp-un");
  EXPECT_EQ(decision.verdict, Verdict::NoHit);
  EXPECT_EQ(decision.reason, "Geburtsdatum weicht ab") << "the blanks and line break around it dropped";
  EXPECT_EQ(decision.reviewer.name, "Muster GmbH");
  EXPECT_EQ(decision.reviewer.login, lists::LoginName());
  EXPECT_EQ(decision.time, text::WallSeconds(clock_.now));

  // Row 2 belongs to the same customer, kViktor, so it takes the decision too. Row 1 matched the
  // same entry for another customer and stays open.
  EXPECT_EQ(States(model_.ListResultEntries(0)),
            (std::vector<std::string>{"offen|", "geprüft|kein Treffer"}));
  EXPECT_EQ(States(model_.ListResultEntries(1)), (std::vector<std::string>{"offen|"})) << "another customer";
  EXPECT_EQ(States(model_.ListResultEntries(2)), (std::vector<std::string>{"geprüft|kein Treffer"}))
      << "the same customer in a second row";

  const ReviewedHitsState page = model_.ReviewedHits();
  ASSERT_EQ(page.rows.size(), 1u) << "the page follows every decision";
  const std::string user = "Muster GmbH (" + lists::LoginName() + ")";
  EXPECT_EQ(Utf8(page.rows[0].cells),
            (std::vector<std::string>{
                "K-1001", "UN", "QDi.1", "DRAGUNOV", "kein Treffer", "Geburtsdatum weicht ab",
                lists::LoginName().empty() ? "Muster GmbH" : user, "11.12.2026 09:05", "geprüft"}));
}

TEST_F(ReviewActionsTest, DecidingAgainReplacesTheDecisionInForce) {
  Decide(0, 0, Verdict::NoHit, "Andere Person");
  // The second decision gets a later time, so the replacement can be told from the first.
  clock_.now.minute = 30;
  Decide(0, 0, Verdict::ConfirmedHit, "Passnummer stimmt");
  const std::vector<lists::Decision> stored = Stored();
  // There is still one record for this customer and entry: the new decision replaces the old one
  // rather than adding to it.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].verdict, Verdict::ConfirmedHit);
  EXPECT_EQ(stored[0].reason, "Passnummer stimmt");
  EXPECT_EQ(States(model_.ListResultEntries(0))[0], "geprüft|Treffer bestätigt");
}

TEST_F(ReviewActionsTest, WithoutAReasonNothingIsRecorded) {
  const struct {
    const char* name;
    std::optional<std::string> answer;
  } cases[] = {{"cancelled", std::nullopt}, {"empty", ""}, {"blanks and line breaks", " \r\n\t \n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.answerText = c.answer;
    DecideOnMatchedEntry(context_, 0, 1, Verdict::ConfirmedHit);
    // Not even the store file is created when no reason is given.
    EXPECT_FALSE(fs::exists(ReviewFile()));
    EXPECT_EQ(States(model_.ListResultEntries(0)), (std::vector<std::string>{"offen|", "offen|"}));
    EXPECT_TRUE(dialogs_.boxes.empty());
  }
  // Each case was still asked once.
  EXPECT_EQ(dialogs_.textQuestions.size(), 3u);
}

// An entry its list gives no number (or whose listed data could not be read) cannot be told from the
// others: no decision is asked for or stored, and the officer is told why.
TEST_F(ReviewActionsTest, AnEntryWithoutNumberCannotBeDecided) {
  // In row 3 the first entry has no number and the second has a number but no fingerprint; both
  // are refused with MF1762.
  model_.AddListResultRow({"Muster", "", "", "", "1", "0", "0", "0", "11.12.2026"},
                          {Matched(ListId::EU, "", "Muster", ""), Matched(ListId::EU, "EU.1", "Muster", "")},
                          kJuergen);
  for (std::size_t entry : {0u, 1u}) {
    dialogs_.boxes.clear();
    Decide(3, entry, Verdict::NoHit, "gleicher Name");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_TRUE(dialogs_.boxes[0].text.ends_with("\nMF1762")) << dialogs_.boxes[0].text;
  }
  EXPECT_TRUE(dialogs_.textQuestions.empty());
  EXPECT_FALSE(fs::exists(ReviewFile()));
  lists::Decision withoutNumber;
  withoutNumber.fingerprint = "fp";
  withoutNumber.reason = "gleicher Name";
  // The store refuses it too, even with a fingerprint and a reason set.
  EXPECT_FALSE(lists::ReviewStore(ReviewFile()).Decide(withoutNumber)) << "the store refuses it too";
}

TEST_F(ReviewActionsTest, StoreThatCannotBeWrittenSaysSoAndLeavesTheEntryOpen) {
  fs::create_directories(ReviewFile());  // a folder where the file should be
  Decide(0, 1, Verdict::NoHit, "Geburtsdatum weicht ab");
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
  EXPECT_EQ(dialogs_.boxes[0].icon, platform::kIconStop);
  // The box names the file that failed and ends with code MF1760.
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes[0].text),
            "Die Entscheidung konnte nicht gespeichert werden:\r" + ReviewFile().string() + "\nMF1760");
  // Nothing changes in the model when saving fails: both entries stay open and the page stays
  // empty.
  EXPECT_EQ(States(model_.ListResultEntries(0)), (std::vector<std::string>{"offen|", "offen|"}));
  EXPECT_TRUE(model_.ReviewedHits().rows.empty());
}

TEST_F(ReviewActionsTest, WithdrawalAfterYesOpensTheEntryAgainInEveryRowOfTheCustomer) {
  // Three decisions are made: row 0's EU entry at the start time, then at minute 30 row 0's UN
  // entry and the other customer's UN entry in row 1.
  Decide(0, 0, Verdict::ConfirmedHit, "Passnummer stimmt");
  clock_.now.minute = 30;
  Decide(0, 1, Verdict::NoHit, "Geburtsdatum weicht ab");
  Decide(1, 0, Verdict::NoHit, "Andere Person");
  ASSERT_EQ(model_.ReviewedHits().rows.size(), 3u);
  dialogs_.boxes.clear();

  // Newest first: the decisions on row 1 and on the UN entry of row 0, then the EU entry of row 0.
  const auto rowOf = [&](const std::string& customer, const std::string& number) {
    const std::vector<ReviewedHitRow> rows = model_.ReviewedHits().rows;
    for (std::size_t row = 0; row < rows.size(); ++row)
      if (rows[row].cells[0] == customer && rows[row].number == number) return row;
    return rows.size();
  };
  // The oldest decision sits last. The two made in the same minute may come in either order, so
  // the UN one is checked only against an upper bound.
  ASSERT_EQ(rowOf("K-1001", "EU.27.28"), 2u);
  const std::size_t unOfViktor = rowOf("K-1001", "QDi.1");
  ASSERT_LT(unOfViktor, 2u);

  // Answering No leaves all three decisions stored.
  dialogs_.answer = false;
  WithdrawReviewedHit(context_, unOfViktor);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes[0].title), "Widerruf der Entscheidung");
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes[0].text),
            "Wollen Sie diese Entscheidung widerrufen?\r\rKunde: K-1001\rEintrag: UN QDi.1 DRAGUNOV\r"
            "Entscheidung: kein Treffer\r\rDer Eintrag ist danach für diesen Kunden wieder offen.");
  EXPECT_EQ(Stored().size(), 3u) << "answered No";

  dialogs_.answer = true;
  WithdrawReviewedHit(context_, unOfViktor);
  // No further box follows the question, so the withdrawal raised no error.
  EXPECT_EQ(dialogs_.boxes.size(), 2u) << "only the question";
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(States(model_.ListResultEntries(0)),
            (std::vector<std::string>{"geprüft|Treffer bestätigt", "offen|"}));
  EXPECT_EQ(States(model_.ListResultEntries(1)), (std::vector<std::string>{"geprüft|kein Treffer"}))
      << "another customer's decision on the same entry stays";
  // Row 2 is the same customer's row for that entry, and it opens again as well.
  EXPECT_EQ(States(model_.ListResultEntries(2)), (std::vector<std::string>{"offen|"}));
  EXPECT_EQ(model_.ReviewedHits().rows.size(), 2u);
  EXPECT_EQ(rowOf("K-1001", "QDi.1"), 2u) << "gone from the page";
}

TEST_F(ReviewActionsTest, WithdrawalTheStoreRefusesSaysSoAndShowsTheListAsItIs) {
  Decide(0, 1, Verdict::NoHit, "Geburtsdatum weicht ab");
  // Withdrawn meanwhile by another user of the same folder.
  ASSERT_TRUE(lists::ReviewStore(ReviewFile()).Withdraw(kViktor, ListId::UN, "QDi.1", {"Andere", "x"}, 1));
  dialogs_.answer = true;
  WithdrawReviewedHit(context_, 0);
  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  // The second box, after the question, names the file and ends with MF1761; the page is then
  // re-read from the store, where nothing is left.
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes[1].text),
            "Die Entscheidung konnte nicht widerrufen werden:\r" + ReviewFile().string() + "\nMF1761");
  EXPECT_TRUE(model_.ReviewedHits().rows.empty());
}

TEST_F(ReviewActionsTest, PageSearchFiltersTheDecisionsAndKeepsItsTextForTheRefresh) {
  Decide(0, 0, Verdict::ConfirmedHit, "Passnummer stimmt");
  Decide(1, 0, Verdict::NoHit, "Andere Person");
  ASSERT_EQ(model_.ReviewedHits().rows.size(), 2u);

  // Lower case still finds K-1001, so the search ignores case, and its text is kept on the page
  // for later refreshes.
  SearchReviewedHits(context_, "k-1001");
  ReviewedHitsState page = model_.ReviewedHits();
  EXPECT_EQ(page.search, "k-1001");
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].cells[3], "Viktor Dragunov");

  Decide(0, 1, Verdict::NoHit, "Geburtsdatum weicht ab");
  // Three decisions exist now, but the kept search still limits the page to Viktor's two.
  EXPECT_EQ(model_.ReviewedHits().rows.size(), 2u) << "the refresh after a decision keeps the search";

  // The search matches the reason text as well as the customer.
  SearchReviewedHits(context_, "andere person");
  page = model_.ReviewedHits();
  ASSERT_EQ(page.rows.size(), 1u);
  // Without a customer number, the customer cell reads name / address.
  EXPECT_EQ(text::Cp1252ToUtf8(page.rows[0].cells[0]), "Jürgen Weiß / Musterweg 1") << "no customer number";
}

TEST_F(ReviewActionsTest, ShowingThePageReadsTheStoreAndMarksChangedEntries) {
  Decide(0, 1, Verdict::NoHit, "Geburtsdatum weicht ab");
  // The rows are emptied so that those checked below can only come from reading the store again.
  model_.EditReviewedHits([](ReviewedHitsState& page) { page.rows.clear(); });
  // The list changed the entry since: the next look at it re-opens the decision.
  lists::ReviewStore(ReviewFile()).Review(kViktor, ListId::UN, "QDi.1", "fp-new", 2);

  // Selecting the page switches to it and reloads its rows from the store.
  SelectWorkPage(context_, WorkPage::ReviewedHits);
  EXPECT_EQ(model_.Panels().workPage, WorkPage::ReviewedHits);
  const ReviewedHitsState page = model_.ReviewedHits();
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(text::Cp1252ToUtf8(page.rows[0].cells[8]), "geändert");
  EXPECT_EQ(page.rows[0].cells[4], "kein Treffer") << "the decision stays in force until decided again";
}

}  // namespace
}  // namespace vmk::app
