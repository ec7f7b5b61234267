// Small list files in the official formats, generated for the publisher's tests: the EU financial
// sanctions file (FSF CSV), the UN consolidated list (XML) and the UK Sanctions List (CSV), each with a
// few named persons and as many numbered fillers as a test needs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vmk::testing {

struct ListedPerson {
  std::string firstName, lastName;
};

// fileGenerationDate "yyyy-mm-dd"; one entity per person, then `fillers` more.
std::string EuFsfCsv(const std::string& generationDate, const std::vector<ListedPerson>& persons,
                     std::size_t fillers);
// dateGenerated "yyyy-mm-dd"; one individual per person, then `fillers` more.
std::string UnConsolidatedXml(const std::string& generationDate, const std::vector<ListedPerson>& persons,
                              std::size_t fillers);
// Report Date "dd-Mon-yyyy"; per person a primary name line, an alias line and an address line, then
// `fillers` entities of one line each.
std::string UkSanctionsListCsv(const std::string& reportDate, const std::vector<ListedPerson>& persons,
                               std::size_t fillers);

}  // namespace vmk::testing
