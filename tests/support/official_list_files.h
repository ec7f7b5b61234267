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

// The retired OFSI consolidated list: its date line, its header and one person.
inline constexpr const char* kRetiredOfsiList =
    "Last Updated,20/02/2026\r\n"
    "Name 6,Name 1,Name 2,Name 3,Name 4,Name 5,Title,DOB,Town of Birth,Country of Birth,Nationality,"
    "Passport Details,NI Number,Position,Address 1,Address 2,Address 3,Address 4,Address 5,Address 6,"
    "Post/Zip Code,Country,Other Information,Group Type,Alias Type,Regime,Listed On,Last Updated,Group ID\r\n"
    "DRAGUNOV,Viktor,,,,,,,,,,,,,12 Lesnaya Street,Port Mirov,,,,,,Nordavia,,Individual,Primary name,"
    "Nordavia,10/01/2026,10/01/2026,91001\r\n";

}  // namespace vmk::testing
