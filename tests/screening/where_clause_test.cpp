/*
 * Checks that ParseSelectStatement accepts a SELECT * with a WHERE built only from LIKE
 * comparisons joined by AND and OR, and refuses anything else. Shape renders the parsed Condition
 * tree compactly, so each expected tree fits in one string. The cases show AND binding tighter
 * than OR, nested joins of the same kind flattened into one node, and doubled quotes read as one
 * quote. They also show refusals: a trailing clause, ESCAPE, '=', an unclosed quote or
 * parenthesis, too-deep nesting and an embedded NUL.
 */
#include "screening/where_clause.h"

#include <gtest/gtest.h>

namespace vmk::screening {
namespace {

// The condition in a short form: C:pattern, & and | with parentheses around every join.
std::string Shape(const Condition& condition) {
  // A leaf prints as column:pattern, with the pattern after unescaping.
  if (condition.kind == Condition::Kind::Like) return condition.column + ":" + condition.pattern;
  std::string shape = "(";
  for (std::size_t i = 0; i < condition.children.size(); ++i) {
    // A node's children are joined by its own kind, so a flattened AND of three shows as (x&y&z).
    if (i > 0) shape += condition.kind == Condition::Kind::And ? "&" : "|";
    shape += Shape(condition.children[i]);
  }
  return shape + ")";
}

TEST(WhereClause, ReadsTheConditionWithSqlPrecedence) {
  struct Case {
    const char* statement;
    const char* shape;  // "" when the text is refused
  };
  const Case cases[] = {
      {"SELECT  * FROM EUGlobal WHERE ((A LIKE '%x%' OR B LIKE '%y%') AND (C LIKE '%%'))",
       "((A:%x%|B:%y%)&C:%%)"},
      // AND binds tighter than OR, as in an expanded value between two values joined by AND.
      {"Select  * FROM UKGlobal WHERE (S LIKE '%a%' OR S LIKE '%b%' AND S LIKE '%c%' OR S LIKE '%d%')",
       "(S:%a%|(S:%b%&S:%c%)|S:%d%)"},
      {"select * from T where A like '%O''Brien%'", "A:%O'Brien%"},
      {"SELECT * FROM T WHERE (A LIKE 'x') AND ((B LIKE 'y') AND C LIKE 'z')", "(A:x&B:y&C:z)"},
      {"SELECT * FROM T WHERE A LIKE '%x%' ORDER BY A", ""},
      {"SELECT * FROM T WHERE A LIKE '%x", ""},
      {"SELECT * FROM T WHERE A LIKE '%x%' ESCAPE '!'", ""},
      {"SELECT * FROM T WHERE A = 'x'", ""},
      {"SELECT * FROM T WHERE (A LIKE 'x'", ""},
      {"SELECT * FROM T WHERE ((((((((((((((((((A LIKE 'x'))))))))))))))))))", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::optional<SelectStatement> parsed = ParseSelectStatement(c.statement);
    // A refused statement maps to "", which lets one comparison cover both outcomes.
    EXPECT_EQ(parsed ? Shape(parsed->where) : "", c.shape);
  }
  static const char kWithNul[] = "SELECT * FROM T WHERE A LIKE '%a\0b%'";
  // Building the string with an explicit length keeps the NUL inside it; a plain const char* would
  // end the text there.
  EXPECT_FALSE(ParseSelectStatement(std::string(kWithNul, sizeof kWithNul - 1)));
}

TEST(WhereClause, NamesEachColumnOnce) {
  const auto parsed = ParseSelectStatement("SELECT * FROM T WHERE (A LIKE 'x' OR b LIKE 'y') AND B LIKE 'z'");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->table, "T");
  // "b" and "B" count as one column: it is kept once, as first written.
  EXPECT_EQ(ColumnsOf(parsed->where), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(AlternativeCount(parsed->where), 3u);
}

}  // namespace
}  // namespace vmk::screening
