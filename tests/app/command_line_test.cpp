/*
 * Tests the app's command-line helpers. They cover splitting a search argument into four fields,
 * parsing a proxy text into address and port, the countdown to the next database update, and the
 * help and installation-check texts. The expected texts contain non-ASCII letters, so the CP1252
 * results are converted to UTF-8 before they are compared.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "text/cp1252.h"

namespace vmk::app {
namespace {

TEST(SplitSearchArgument, FieldsFollowTheSeparators) {
  struct Case {
    const char* argument;
    std::array<std::string, 4> terms;
  };
  // Text after the fourth separator stays in the fourth field ("D;E"), and missing fields are
  // empty. An argument with no ';' at all gives four empty fields rather than filling the first.
  const Case cases[] = {
      {"A;B;C;D", {"A", "B", "C", "D"}},
      {"A;B;C;D;E", {"A", "B", "C", "D;E"}},
      {"A;B", {"A", "", "", ""}},
      {"A;B;C", {"A", "B", "", ""}},
      {"Bank Melli", {"", "", "", ""}},
      {"\"Bank\";;;", {"\"Bank\"", "", "", ""}},
      {";;;Teheran", {"", "", "", "Teheran"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSearchArgument(c.argument), c.terms) << c.argument;
}

TEST(ParseProxyText, FourNumbersAndThePort) {
  struct Case {
    const char* proxy;
    std::array<std::string, 2> fields;
  };
  const Case cases[] = {
      {"-1", {"", ""}},
      {"", {"", ""}},
      {"192.168.10.5:8080", {"192.168.10.5", "8080"}},
      {"10.0.x.7:3128", {"10.0.0.7", "3128"}},
      {"10.1:80", {"10.1.0.0", "80"}},
      {"proxy.example:80", {"0.0.0.0", "80"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProxyText(c.proxy), c.fields) << c.proxy;
}

TEST(UpdateCountdown, HoursAndTwoDigitMinutesUntilTheNextStartWouldUpdate) {
  // The first argument is the current time and the second the last update. Zero elapsed shows 8:00
  // h; 2 h 53 min elapsed leaves 18420 s, shown as 5:07; at exactly 28800 s the text is empty.
  EXPECT_EQ(text::Cp1252ToUtf8(UpdateCountdownText(1000, 1000)),
            "Nächstes Datenbank Update nach Programmneustart in 8:00 h");
  EXPECT_EQ(text::Cp1252ToUtf8(UpdateCountdownText(1000 + 2 * 3600 + 53 * 60, 1000)),
            "Nächstes Datenbank Update nach Programmneustart in 5:07 h");
  EXPECT_EQ(UpdateCountdownText(1000 + 28800, 1000), "");
}

TEST(CommandLineTexts, HelpAndInstallationCheck) {
  const std::string help = text::Cp1252ToUtf8(HelpText());
  EXPECT_TRUE(help.starts_with("Programm Übergabeparameter\r\r/l  = Startet im Logmodus.\r\r"));
  EXPECT_NE(
      help.find("\r\r/verify = Prüft das Prüfprotokoll und die Suchhistorie auf nachträgliche Änderungen"
                "\r\r/?;/help = zeigt diese Information an\r\rExit Codes:\r0 = Auftrag erledigt\r"),
      std::string::npos);
  EXPECT_TRUE(help.ends_with(
      "\r6 = keine Anzeige für das Programmfenster\r7 = das Programmfenster ist für diesen Benutzer schon "
      "geöffnet\r8 = Prüfprotokoll verändert oder nicht lesbar (/verify)\r"));
  // Every double quote is removed, including the inner ones, not only the outer pair.
  EXPECT_EQ(RemoveQuotes("\"C:\\Liste \"a\".csv\""), "C:\\Liste a.csv");
  EXPECT_EQ(text::Cp1252ToUtf8(InstallationCheckText("support@veldmark.example")),
            "Der Installationscheck wurde beendet.\rBitte senden Sie die erzeugte Kontrolldatei\r"
            "\"VMK_Installation_Check.txt\"\ran die e-mail Adresse: support@veldmark.example \r"
            "Vielen Dank für Ihre Unterstützung");
}

}  // namespace
}  // namespace vmk::app
