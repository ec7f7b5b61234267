/*
 * Holds the text of every Ui enumerator in one table, written as UTF-8 literals, and hands each
 * one out as a Windows-1252 string. Two compile-time checks make the build fail unless row i
 * carries enumerator i and there is exactly one row per enumerator, which is what lets a lookup
 * index an array directly. On first use, FillUiTexts converts all rows once under std::call_once
 * into g_texts. UiText then returns references into that array, which stay valid and unchanged for
 * the rest of the run. SimilarityModeText composes two of the texts with a threshold number.
 */
#include "text/ui_texts.h"

#include <array>
#include <mutex>
#include <string_view>

#include "text/cp1252.h"

namespace vmk::text {
namespace {

// One table entry: the enumerator it belongs to and its text as written in the source.
struct Row {
  Ui id;
  // This field views a string literal, which has static storage, so the view never dangles and
  // kRows can be constexpr. The bytes are decoded as UTF-8: "Prüfungen" holds C3 BC for ü, which
  // becomes the single byte 0xFC. A character that Windows-1252 lacks would come out as '?'.
  std::string_view utf8;
};

// Every blank, every spelling and every character of these texts is shown as written here.
constexpr Row kRows[] = {
    // Start-up and command line
    {Ui::MsgProgramWillEnd, "Das Programm wird jetzt beendet"},
    {Ui::MsgNotInstalledCorrectly, "Das Programm wurde nicht richtig installiert."},
    {Ui::MsgPleaseReinstall, "Bitte führen Sie die Installation erneut durch."},
    {Ui::ErrorCodeMF19, "Fehler Code (MF19)"},
    {Ui::MsgWithoutPersonalisation, "Ohne die Personalisierung werden die Ausdrucke Ihrer"},
    {Ui::MsgChecksNotFilledIn, "Prüfungen nicht korrekt ausgefüllt"},
    {Ui::MsgPleasePersonalise, "Bitte personalisieren Sie Ihre Veldmark Version"},
    {Ui::MsgSettingsLibraryMissing,
     "Die Datei 'KES2.DLL' fehlt oder ist defekt. Bitte Programm erneut installieren"},
    {Ui::ErrorCodeMF9, "Fehler Code (MF9)"},

    // Main window, pages, dialogs and status bar
    {Ui::TabEU, "EU"},
    {Ui::ButtonPdfTargetPath, "PDF Zielpfad"},
    {Ui::ButtonShowDisplaySelection, "Anzeigeauswahl einblenden"},
    {Ui::PhoneticPaddedLabel, "Phonetik        :"},
    {Ui::WhitelistPaddedLabel, "White List      :"},
    {Ui::DisplayItemsTitleEU, "Ergebnis Anzeige EU Listen"},
    {Ui::TabUN, "UN"},
    {Ui::TabBatch, "Batch"},
    {Ui::ProxySettings, "Proxy Einstellungen"},
    {Ui::ProxyAddressLabel, "Proxy IP Adresse :"},
    {Ui::ProxyPortLabel, "Proxy Port :"},
    {Ui::DisplayItemsTitleUN, "Ergebnis Anzeige UN Liste"},
    {Ui::TabUK, "UK"},
    {Ui::ButtonSave, "Speichern"},
    {Ui::ButtonProxyOn, "Proxy Daten speichern"},
    {Ui::ButtonProxyOff, "Proxy ausschalten"},
    {Ui::DisplayItemsTitleUK, "Ergebnis Anzeige UK Liste"},
    {Ui::TabUS, "US"},
    {Ui::SetupRowSearchHistory, "Suchhistorie"},
    {Ui::StatusLoadingFieldDisplay, "Lade Feldanzeige der Datenbanken"},
    {Ui::StatusReadingListDates, "Lese Aktualität der Datenbanken"},
    {Ui::StatusReadingPhoneticMode, "Lese Phonetikeinstellung"},
    {Ui::VersionLabel, "Programmversion:"},
    {Ui::DisplayItemsTitleUS, "Ergebnis Anzeige US Listen"},
    {Ui::TabSetupNews, "Setup / News"},
    {Ui::SetupListTitle, "Setup"},
    {Ui::SetupRowNews, "News/Nachrichten"},
    {Ui::SetupRowPersonalise, "Personalisieren"},
    {Ui::SetupRowUpdate, "Aktualisieren"},
    {Ui::TabSearchSettings, "Sucheinstellungen"},
    {Ui::ListSetupCaption, "Listensuch Einstellungen"},
    {Ui::PageSingleSearch, "Einzelsuche"},
    {Ui::SearchTerm1Label, "Suchbgriff1 (Name)"},
    {Ui::SearchTerm2Label, "Suchbegriff2 (Name)"},
    {Ui::SearchTerm3Label, "Suchbegriff3 (Adresse)"},
    {Ui::SearchTerm4Label, "Suchbegriff4 (Adresse)"},
    {Ui::ButtonStartSearch, "Suche starten"},
    {Ui::ButtonPdfFolder, "PDF Verzeichnis"},
    {Ui::HitTableValueEU, "Wert EU Liste"},
    {Ui::HitTableContentEU, "Inhalt EU Liste"},
    {Ui::HitTableExtendedEU, "Erweiterter Inhalt EU Liste"},
    {Ui::HitTableValueUN, "Wert UN Liste"},
    {Ui::HitTableContentUN, "Inhalt UN Liste"},
    {Ui::HitTableExtendedUN, "Erweiterter Inhalt UN Liste"},
    {Ui::HitTableValueBoE, "Wert BoE Liste"},
    {Ui::HitTableContentBoE, "Inhalt BoE Liste"},
    {Ui::HitTableValueUS, "Wert US Listen"},
    {Ui::HitTableContentUS, "Inhalt US Listen"},
    {Ui::ColumnName1, "Name 1"},
    {Ui::ColumnName2, "Name 2"},
    {Ui::ColumnAddress1, "Adresse 1"},
    {Ui::ColumnAddress2, "Adresse 2"},
    {Ui::ColumnEU, "EU"},
    {Ui::ColumnUN, "UN"},
    {Ui::ColumnUK, "UK"},
    {Ui::ColumnUS, "US"},
    {Ui::ColumnSearchDate, "Suchdatum"},
    {Ui::MatchedEntriesCaption, "Trefferdetails des gewählten Datensatzes"},
    {Ui::ColumnMatchedList, "Liste"},
    {Ui::ColumnMatchedNumber, "Nummer"},
    {Ui::ColumnMatchedName, "Name"},
    {Ui::ColumnMatchedFound, "Gefunden"},
    {Ui::ColumnMatchedState, "Status"},
    {Ui::ColumnMatchedVerdict, "Entscheidung"},
    {Ui::ButtonLoadListFile, "Lade Listendatei"},
    {Ui::ButtonStartListSearch, "Starte Listensuche"},
    {Ui::ButtonStopListSearch, "Stoppe Listensuche"},
    {Ui::CheckListHitsOnly, "Nur Listentreffer anzeigen (Vor Start der Listensuche einschalten!"},
    {Ui::CheckIgnoreAddresses, "Adressen nicht abgleichen"},
    {Ui::CheckKeepMasterData, "Stammdaten behalten"},
    {Ui::MsgEntryCannotBeDecided,
     "Dieser Eintrag hat keine Nummer in seiner Liste und kann darum nicht als geprüft vermerkt werden: eine "
     "Entscheidung darüber gälte für jeden Eintrag ohne Nummer. Bitte prüfen Sie ihn bei jeder Listensuche."},
    {Ui::ListFileLabel, "Listendatei:"},
    {Ui::ProcessedLabel, "Bearbeitet:"},
    {Ui::StateEnabled, "aktiviert"},
    {Ui::StateDisabled, "deaktiviert"},
    {Ui::InfoWindowTitle, "Info Fenster"},
    {Ui::CompanyNameLabel, "Firmenname"},
    {Ui::DepartmentLabel, "Abteilung"},
    {Ui::StreetLabel, "Straße"},
    {Ui::PostalCodeLabel, "Postleitzahl"},
    {Ui::CityLabel, "Ort"},
    {Ui::EmailLabel, "e-mail"},
    {Ui::ButtonConfirmPersonalisation, "Personalisierung bestätigen"},
    {Ui::NoProgramUpdateLabel, "Es liegt kein Programmupdate vor!"},
    {Ui::SavePathInitialLabel, "Speicherpfad :"},
    {Ui::SetupRowProgramSettings, "Programmeinstellungen"},
    {Ui::FramePhoneticChoice, "Auswahl der Phonetik"},
    {Ui::OptionSoundex, "Soundex"},
    {Ui::OptionPlainText, "Klartext"},
    {Ui::OptionMetaphone, "Metaphone"},
    {Ui::OptionSimilarity, "Ähnlichkeit"},
    {Ui::SimilarityThresholdLabel, "Schwelle:"},
    {Ui::SimilarityThresholdSuffix, " %"},
    {Ui::FramePdfStorage, "Speicherung der PDF Date"},
    {Ui::StatusCheckingDatabase, "Prüfe Datenbankaktualität und führe Update durch"},
    {Ui::FramePdfDisplayMode, "PDF Anzeigemodus"},
    {Ui::CheckOpenPdfAfterSearch, "Automatisches Anzeigen der PDF Datei nach Beendigung der Suche"},
    {Ui::FrameCsvExport, "CSV Listenexport"},
    {Ui::CheckCsvExport, "Listenergebnis in CSV Datei exportieren"},
    {Ui::WhitelistCaption, "White List"},
    {Ui::CheckWhitelistFilter, "Einträge der 'White List' aus den Suchbegriffen herauslöschen"},
    {Ui::TabMail, "Mail"},
    {Ui::FrameMailSettings, "Mail Einstellungen"},
    {Ui::OptionOwnMailServer, "Eigener Mailserver"},
    {Ui::MailServerLabel, "* Mail Server Name"},
    {Ui::MailPortLabel, "* Mail Port"},
    {Ui::MailUserLabel, "User Name"},
    {Ui::MailPasswordLabel, "Passwort"},
    {Ui::MailPasswordRepeatLabel, "Passwort (wdh.)"},
    {Ui::ButtonApplyMailSettings, "Werte übernehmen"},
    {Ui::SetupFrameInitialCaption, "Einstellungen"},
    {Ui::TitleInformation, "Information"},
    {Ui::MsgSupportMessageSent, "Ihre Nachricht wurde erfolgreich versandt"},
    {Ui::TitleConfirmation, "Bestätigung"},
    {Ui::StatusCheckingProgramUpdate, "Prüfe auf Programmupdate"},
    {Ui::UpdateAvailableLabel, "Es steht eine neue Programmversion zum Download zur Verfügung"},
    {Ui::MsgUpdateAvailable, "Programmupdate verfügbar. Neue"},
    {Ui::StatusNextDatabaseUpdate, "Nächstes Datenbank Update nach Programmneustart in"},
    {Ui::TitleChooseSavePath, "Auswahl Speicherpfad"},
    {Ui::SavePathLabel, "Speicherpfad:"},
    {Ui::MsgListSearchPaused, "Sie haben die Listensuche angehalten."},
    {Ui::MsgContinueListSearch, "Wollen Sie die Listensuche fortführen?"},
    {Ui::MsgPressYesToContinue, "Drücken Sie 'JA' um mit der Listensuche fortzufahren"},
    {Ui::MsgPressNoToAbort, "Drücken Sie 'Nein' um die Listensuche abzubrechen."},
    {Ui::MsgAbortKeepsResults, "Wenn Sie die Listensuche abbrechen, werden die bislang"},
    {Ui::MsgResultsSaved, "ermittelten Daten gespeichert."},
    {Ui::TitleAbortListSearch, "Listensuche abbrechen"},
    {Ui::MsgFillAllFields, "Bitte füllen Sie alle Felder aus"},
    {Ui::MsgPersonalisationSaved, "Die Personalisierung wurde eingetragen"},
    {Ui::MsgMailSettingsRegistered, "Ihre Mailangaben wurden erfolgreich registriert"},
    {Ui::MsgMailSettingsNotRegistered, "Ihre Mailangaben konnten nicht registriert werden"},
    {Ui::MsgPasswordsDiffer, "Die eingegebenen Passwörter sind nicht identisch"},
    {Ui::MsgProxyStored, "Ihre Eingabe wurde in die Registry eingetragen"},
    {Ui::MsgProxyDisabled, "Proxy wurde deaktiviert"},
    {Ui::FrameBatchSettings, "Batch Einstellungen"},
    {Ui::BatchPathLabel, "Speicherpfad Ergebnisdatei:"},
    {Ui::BatchFileLabel, "Dateiname :"},
    {Ui::OptionBatchNoPdf, "Keine PDF Ausgabe"},
    {Ui::OptionBatchPdfOnHits, "PDF bei Treffer erzeugen"},
    {Ui::OptionBatchPdfAlways, "PDF immer erzeugen"},
    {Ui::ButtonOnlineSupport, "Online support"},
    {Ui::TabDataOutput, "Datenausgabe"},
    {Ui::ModeAllPhonetics, "Alle Phonetiken"},
    {Ui::ButtonInstallUpdate, "Update installieren"},
    {Ui::ButtonDownloadUpdate, "Update herunterladen"},
    {Ui::CheckStoreProxyInternally, "Proxy Daten intern speichern"},
    {Ui::OptionVendorMailServer, "Veldmark Mailserver"},
    {Ui::TitleOpenPdf, "Veldmark PDF Dateien"},
    {Ui::PdfFileFilter, "Veldmark pdf Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*"},
    {Ui::HelpWindowTitle, "Alvenbrook Hilfe"},
    {Ui::ButtonCloseHelp, "Schließen"},

    // Shared by the window and the list dates
    {Ui::DatabaseDateLabel, "Datenbank vom   :"},

    // Shared by the window and the single search
    {Ui::HitCountLabel, "Anzahl Treffer  :"},

    // Shared by the window and the whitelist editor
    {Ui::TitleNotice, "Hinweis"},

    // Shared by the window and the single-search report
    {Ui::ReportListEU, "EU Liste"},
    {Ui::ReportListUN, "UN Liste"},
    {Ui::ReportListBoE, "BoE Liste"},
    {Ui::ReportListUS, "US Listen"},
    {Ui::TitleError, "Fehler"},
    {Ui::ModePlainText, "Klartext"},
    {Ui::ModeSoundex, "Soundex"},
    {Ui::ModeDoubleMetaphone, "Double Metaphone"},

    // Shared by the window and both reports
    {Ui::PhoneticLabel, "Phonetik:"},

    // Shared by the window, both reports and the search history
    {Ui::ModeSimilarity, "Ähnlichkeit"},
    {Ui::SimilarityThresholdWord, "Schwelle"},

    // Shared by the window and the list-search report
    {Ui::ListSearch, "Listensuche"},

    // Shared by the window and the information-file download
    {Ui::Proxy, "Proxy"},
    {Ui::StatusLoadingInfoFile, "Lade Informationsdatei"},

    // Error report
    {Ui::ErrorCodeMF173, "Fehler Code (MF173)"},

    // Batch and list-search start
    {Ui::SearchActive, "Suche ist aktiv"},

    // Unpacking the sanctions database
    {Ui::UnpackError, "Entpack Fehler"},

    // Single search
    {Ui::MsgAtLeastOneTerm, "Bitte geben Sie mindestens 1 Suchbegriff ein"},
    {Ui::MsgTermTooShort, "Bitte geben Sie einen Suchbegriff mit mindestens 2 Buchstaben ein"},
    {Ui::BatchNoTerm, "Fehlerhafte Suchbegriffe (Kein Suchbegriff vorhanden)"},
    {Ui::BatchTermTooShort, "Fehlerhafte Suchbegriffe (zu wenig Zeichen)"},
    {Ui::NoPdfCreated, "Keine Pdf Datei erzeugt"},

    // A screening that did not happen, or whose proof was not written
    {Ui::BatchDatabaseUnavailable, "Datenbank nicht verfügbar (Entpack Fehler)"},
    {Ui::BatchListsNotSearched, "Datenbank nicht verfügbar (Listen nicht durchsucht:"},
    {Ui::BatchPdfNotWritten, "Pdf Datei nicht geschrieben:"},
    {Ui::HitCountNotSearched, "Anzahl Treffer  :     - (Liste nicht durchsucht)"},
    {Ui::MsgListsNotSearched, "Diese Listen konnten nicht durchsucht werden:"},
    {Ui::MsgSearchNotDone, "Die Suche wurde nicht durchgeführt; es wurde kein Prüfbericht erstellt."},
    {Ui::MsgReportNotSaved, "Der Prüfbericht konnte nicht gespeichert werden:"},
    {Ui::MsgResultFileNotWritten, "Die Ergebnisdatei konnte nicht geschrieben werden:"},
    {Ui::NoResultFileSet, "(in den Batch Einstellungen ist keine Ergebnisdatei festgelegt)"},
    {Ui::MsgCsvNotWritten, "Die CSV Datei konnte nicht geschrieben werden:"},
    {Ui::MsgLogNotWritten,
     "Das Protokoll konnte nicht vollständig geschrieben werden (Datenträger voll oder nicht beschreibbar):"},
    {Ui::StatusWaitingForMasterStore,
     "Eine andere Listensuche dieser Installation läuft; warte auf ihr Ende"},
    {Ui::MsgListSearchNoDatabase,
     "Die Listensuche kann nicht starten: die Sanktionsdatenbank ist nicht verfügbar."},
    {Ui::MsgListSearchStopped,
     "Die Listensuche wurde abgebrochen, weil eine Liste nicht durchsucht werden konnte. Es wurde kein "
     "Prüfbericht erstellt; die Stammdaten bleiben gespeichert."},
    {Ui::MsgNothingToScreen,
     "Es sind keine Stammdaten zum Prüfen vorhanden; die Listensuche hat nichts geprüft."},
    {Ui::MsgNoDisplay,
     "Veldmark findet keine Anzeige für sein Programmfenster; der interaktive Start endet hier."},
    {Ui::MsgDataDirectoryUnusable, "Das Datenverzeichnis kann nicht verwendet werden:"},
    {Ui::MsgWindowAlreadyOpen, "Veldmark ist für diesen Benutzer schon geöffnet (Prozess"},
    {Ui::MsgUseOpenWindow,
     "Bitte arbeiten Sie im geöffneten Programmfenster weiter; ein zweites Fenster würde dieselbe "
     "Historie und dieselben Protokolle verwenden."},
    {Ui::MsgUserFolderUnusable, "Der Ordner für Ihre Veldmark Dateien kann nicht angelegt werden:"},

    // Whitelist editor
    {Ui::MsgSemicolonReserved,
     "Das eingegebenen Zeichen ';' ist ein Steuerzeichen und darf nicht gelöscht werden"},
    {Ui::WhitelistEditorTitle, "WhiteList"},
    {Ui::WhitelistColumnTerm, "Begriff"},
    {Ui::ButtonWhitelistNew, "Neu"},
    {Ui::ButtonWhitelistDelete, "Löschen"},
    {Ui::ButtonWhitelistSaveClose, "Speichern + Schließen"},

    // Display-item selection
    {Ui::DisplaySelectionShow, "Anzeigeauswahl einblenden"},
    {Ui::DisplaySelectionHide, "Anzeigeauswahl ausblenden"},

    // Master-data import
    {Ui::TitleLoadListFile, "Lade Listendatei"},
    {Ui::StatusImportingMasterData, "Stammdaten werden importiert"},
    {Ui::ImportWindowTitle, "Import Data"},
    {Ui::TitleImportCharactersReplaced, "Hinweis"},
    {Ui::MsgImportRecordsWithReplacedCharacters,
     "Datensätze mit Zeichen, die in Windows-1252 nicht darstellbar sind:"},
    {Ui::MsgImportCharactersReplacedBy,
     "Diese Zeichen wurden durch ihre nächste lateinische Form ersetzt, Zeichen ohne eine solche durch "
     "ein Leerzeichen."},
    {Ui::MsgImportRecordsWithoutLatinForm, "Davon Datensätze mit Zeichen ohne lateinische Form:"},
    // "Zeile 17 übersteigt 65536 Zeichen und wurde übersprungen", the numbers put in by the caller.
    {Ui::MsgImportLine, "Zeile"},
    {Ui::MsgImportLineExceeds, "übersteigt"},
    {Ui::MsgImportLineSkipped, "Zeichen und wurde übersprungen"},
    {Ui::MsgImportMoreLinesSkipped, "Weitere übersprungene Zeilen:"},

    // List search
    {Ui::ProgressProcessed, "Bearbeitet :"},
    {Ui::ProgressGeneratingPdf, "Bearbeitet : 'Generiere PDF Ausgabe'"},
    {Ui::ProgressGeneratingCsv, "Bearbeitet : Generiere CSV Export Datei"},

    // Decisions on matched entries and the page of the decisions in force
    {Ui::ButtonNoHit, "Kein Treffer"},
    {Ui::ButtonConfirmHit, "Treffer bestätigt"},
    {Ui::TitleDecisionReason, "Entscheidung begründen"},
    {Ui::ReasonCustomerLabel, "Kunde:"},
    {Ui::ReasonEntryLabel, "Eintrag:"},
    {Ui::ReasonVerdictLabel, "Entscheidung:"},
    {Ui::MsgEnterReason, "Bitte geben Sie die Begründung der Entscheidung ein (Pflichtangabe)."},
    {Ui::MsgDecisionNotStored, "Die Entscheidung konnte nicht gespeichert werden:"},
    {Ui::PageReviewedHits, "Geprüfte Treffer"},
    {Ui::ReviewedSearchLabel, "Suche:"},
    {Ui::ReviewedColumnCustomer, "Kunde"},
    {Ui::ReviewedColumnList, "Liste"},
    {Ui::ReviewedColumnNumber, "Nummer"},
    {Ui::ReviewedColumnName, "Name"},
    {Ui::ReviewedColumnVerdict, "Entscheidung"},
    {Ui::ReviewedColumnReason, "Begründung"},
    {Ui::ReviewedColumnUser, "Benutzer"},
    {Ui::ReviewedColumnDate, "Datum"},
    {Ui::ReviewedColumnState, "Status"},
    {Ui::ButtonWithdrawDecision, "Entscheidung widerrufen"},
    {Ui::TitleWithdrawDecision, "Widerruf der Entscheidung"},
    {Ui::MsgWithdrawDecision, "Wollen Sie diese Entscheidung widerrufen?"},
    {Ui::MsgWithdrawnEntryOpen, "Der Eintrag ist danach für diesen Kunden wieder offen."},
    {Ui::MsgDecisionNotWithdrawn, "Die Entscheidung konnte nicht widerrufen werden:"},

    // Single-search report and run-log mail
    {Ui::ReportPage, "Seite"},
    {Ui::ReportPrintDate, "Druckdatum:"},
    {Ui::ReportCompany, "Firma :"},
    {Ui::ReportStreet, "Straße :"},
    {Ui::ReportPostcodeCity, "PLZ Ort:"},
    {Ui::ReportSearchTerms, "Suchbegriffe"},
    {Ui::ReportListDatesBookmark, "Aktualität der Listen"},
    {Ui::ReportListDateEU, "Aktualität der EU"},
    {Ui::ReportSingleSearchHits, "Treffer Einzelsuche:"},
    {Ui::ReportListDateUN, "Aktualität der UN"},
    {Ui::ReportListDateBoE, "Aktualität der BoE"},
    {Ui::ReportListDateUS, "Aktualität der US"},
    {Ui::ReportResultEU, "Ergebnis der EU Liste"},
    {Ui::ReportResultUN, "Ergebnis der UN Liste"},
    {Ui::ReportResultUK, "Ergebnis der UK Liste"},
    {Ui::ReportResultUS, "Ergebnis der US Liste"},
    {Ui::MsgRunLogMailFailed, "Beim senden der Nachricht ist ein Fehler aufgetreten"},
    {Ui::MsgCheckFirewallAllowsMail, "Bitte prüfen Sie ob Ihre Firewall auch e-mail Verkehr zulässt !"},

    // Both reports
    {Ui::ReportCreatedFor, "Erstellt für"},
    {Ui::ReportTerm1, "Begriff 1 (Name) :"},
    {Ui::ReportTerm2, "Begriff 2 (Name) :"},
    {Ui::ReportTerm3, "Begriff 3 (Adresse) :"},
    {Ui::ReportTerm4, "Begriff 4 (Adresse) :"},
    {Ui::StatusCreatingPdf, "PDF Datei wird erzeugt, bitte warten Sie ..."},
    {Ui::ReportDatabaseInfo, "Datenbankinformationen"},

    // List-search report
    {Ui::ReportHitsEU, "EU Treffer"},
    {Ui::ReportHitsUN, "UN Treffer"},
    {Ui::ReportHitsUK, "UK Treffer"},
    {Ui::ReportHitsUS, "US Treffer"},
    {Ui::ReportListStart, "Listenstart"},
    {Ui::ReportListSearchResult, "Ergebnis Listensuche"},
    {Ui::ReportListSearchHits, "Ergebnis Listensuch Treffer"},
    {Ui::ReportAddressesLabel, "Adressen:"},
    {Ui::ReportAddressesCompared, "abgeglichen (Namen und Adressen geprüft)"},
    {Ui::ReportAddressesNotCompared, "nicht abgeglichen (nur Name 1 und Name 2 geprüft)"},
    {Ui::ReportHitDetails, "Trefferdetails"},
    {Ui::ReportCustomerNumber, "Kundennummer"},
    {Ui::ReportEntryList, "Sanktionsliste"},
    {Ui::ReportEntryNumber, "Nummer in der Liste"},
    {Ui::ReportEntryName, "Name laut Liste"},
    {Ui::ReportEntryFound, "Gefundene Begriffe"},
    {Ui::ReportEntryState, "Status"},
    {Ui::MsgKeptMatchesNotSaved,
     "Die Treffer der behaltenen Stammdaten konnten nicht gespeichert werden; die nächste erneute Prüfung "
     "vergleicht darum mit einem älteren Stand:"},
    {Ui::MsgChangesAfterUpdate, "Änderungen nach dem Listen-Update:"},
    {Ui::ChangesNewOpen, "neue offene"},
    {Ui::ChangesReopened, "wiedereröffnete"},
    {Ui::ChangesGone, "weggefallene Treffer"},
    {Ui::ReportMoreEntries, "... und"},
    {Ui::ReportMoreEntriesAfter, "weitere"},
    {Ui::ReportNoHitDetails, "Keiner der geprüften Datensätze wurde in einer Liste gefunden."},
    {Ui::ReportHitDetailsNotRead, "Die Trefferdetails konnten nicht gelesen werden."},

    // Change report after a list update
    {Ui::ReportChangesTitle, "Änderungen nach dem Listen-Update"},
    {Ui::ReportChangesScreened, "Kunden nach dem Listen-Update erneut geprüft. Listenstand:"},
    {Ui::ReportChangesNew, "Neue offene Treffer"},
    {Ui::ReportChangesReopened, "Wiedereröffnete Treffer (Eintrag geändert)"},
    {Ui::ReportChangesGone, "Weggefallene Treffer"},
    {Ui::ReportChangesNone, "Keine."},
    {Ui::ReportChangesList, "Liste"},
    {Ui::ReportChangesNumber, "Nummer"},
    {Ui::ReportChangesNothing, "Keine Änderungen:"},
    {Ui::ReportChangesNothingAfter,
     "Kunden nach dem Listen-Update erneut geprüft, keine neuen, weggefallenen oder wiedereröffneten "
     "Treffer."},

    // Database update and information file
    {Ui::ErrorCode354, "Fehler Code (354)"},
    {Ui::MsgUpdateFileNoData, "Die Datenbankinformationsdatei enthält keine Daten"},
    {Ui::MsgDataUpToDate, "Ihre Daten sind auf dem aktuellen Stand"},
    {Ui::MsgDatabaseUpdated, "Die Datenbank wurde aktualisiert"},
    {Ui::MsgDatabaseDownloadFailed, "Die neue Datenbank konnte nicht vom Server heruntergeladen werden"},
    {Ui::MsgDatabaseNotUpdated, "Die Datenbank wurde nicht aktualisiert"},
    {Ui::ErrorCode308, "Fehler Code (308)"},
    {Ui::MsgNewDatabaseDefective, "Die neue Datenbank ist fehlerhaft"},
    {Ui::MsgVendorNotified, "Eine entsprechende Nachricht wurde an den Veldmark Server versandt"},
    {Ui::ErrorCode317, "Fehler Code (317)"},
    {Ui::ErrorCode327, "Fehler Code (327)"},
    {Ui::MsgInfoFileDownloadFailed, "Der Download der Datenbank Informationsdatei ist fehlgeschlagen"},
    {Ui::ErrorCode312, "Fehler Code (312)"},
    {Ui::MsgDatabaseInfoFileNoData, "Die Datenbank Informationsdatei enthält keine Daten"},
    {Ui::ErrorCode345, "Fehler Code (345)"},
    {Ui::MsgInfoFileError, "Fehler mit der Informationsdatei"},
    {Ui::ErrorCodePrefix, "Fehler Code:"},
    {Ui::MsgInfoFileNotLoaded, "Die Informationsdatei konnte nicht geladen werden."},
    {Ui::ErrorCodeMF74, "Fehler Code (MF74)"},
    {Ui::MsgInfoFileEmpty, "Die Informationsdatei ist ohne Inhalt"},
    {Ui::ErrorMF77, "Fehler (MF77)"},
    {Ui::MsgInternetInitFailed, "Die Internetverbindung konnte nicht initialisiert werden."},
    {Ui::ErrorCodeMF80, "Fehler Code (MF80)"},
    {Ui::MsgNewDatabaseDefectiveOrMissing,
     "Die neue Datanbank ist fehlerhaft bzw. konnte vom Server nicht heruntergeladen werden"},
    {Ui::MsgNoListsNoSource,
     "Es sind keine Sanktionslisten installiert, und es ist keine Bezugsquelle für Listen eingerichtet."},
    {Ui::MsgNoSourceListsStale,
     "Es ist keine Bezugsquelle für Listen eingerichtet; die installierten Listen werden nicht "
     "aktualisiert."},
    {Ui::MsgHowToSetSource,
     "Tragen Sie im Abschnitt [Vendor] als UpdateServer die Adresse eines Update-Servers (http://...) oder "
     "den Ordner einer Listen-Veröffentlichung (file:///...) ein, in dieser Datei:"},
    {Ui::MsgSourceThen, "Veldmark holt die Listen dann beim nächsten Start oder mit veldmark /dbupdate."},
    {Ui::MsgNoScreeningWithoutLists, "Ohne Listen ist keine Prüfung möglich."},
    {Ui::MsgSourceForAllUsers, "oder, für alle Benutzer dieses Rechners, als Administrator in dieser Datei:"},

    // Shared by the database and program updates
    {Ui::DbUpdateCheckConnection, "Bitte prüfen Sie die Internetverbindung oder die"},
    {Ui::DbUpdateCheckFirewall, "Einstellungen Ihrer Firewall"},

    // Program update
    {Ui::ProgramUpdateCheckConnection, "Bitte prüfen Sie die Internetverbindung oder die"},
    {Ui::ProgramUpdateCheckFirewall, "Einstellungen Ihrer Firewall"},
    {Ui::MsgSetupDownloadFailed,
     "Die Datei konnte nicht geladen werden, bitte prüfen Sie die Internetverbindung oder die "
     "Einstellung der Firewall"},
    {Ui::ErrorCodeMF107, "Fehler Code (MF107)"},
    {Ui::MsgSetupFileDefective, "Die geladene Datei ist leer oder fehlerhaft"},
    {Ui::ErrorCodeMF111, "Fehler Code (MF111)"},
    {Ui::ErrorCodeMF116P, "Fehler Code (MF116P)"},
    {Ui::ErrorCodeMF116, "Fehler Code (MF116)"},
    {Ui::MsgSetupDownloaded,
     "Die Setup Datei wurde erfolgreich heruntergeladen und in folgendes Verzeichnis gespeichert:"},
    {Ui::MsgLoginAsAdministrator,
     "Bitte melden Sie sich zum Download und zur Installation als Administrator an."},
};

// kCount is one past the value of kLastUiText. It sizes g_texts and bounds lookups, and the two
// assertions below make the table agree with it.
constexpr std::size_t kCount = static_cast<std::size_t>(kLastUiText) + 1;

// Row i must hold enumerator i: then every enumerator has exactly one row and UiText can index.
constexpr bool RowsFollowEnumOrder() {
  // The compiler evaluates this check. Because the assertions hold, TabEU, the tenth row, is known
  // to be enumerator 9. Deleting or duplicating a row shifts every later row off its index, and so
  // does swapping two rows; either way this returns false.
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  }
  // This point is reached only when every row sits at the index of its own enumerator.
  return true;
}
// The count check catches enumerators added at the end without a row. The order check alone would
// pass those, since the table would still be a correct prefix and the missing texts would silently
// stay empty.
static_assert(std::size(kRows) == kCount, "every enumerator of Ui needs exactly one row");
// The order check catches rows that are swapped or replaced, which the count check alone would
// pass because the number of rows stays the same. Together, the two checks make each enumerator
// own exactly the row at its value.
static_assert(RowsFollowEnumOrder(), "the rows must follow the order of the enum Ui");

// Holds the Windows-1252 forms, indexed by enumerator value. The entries stay empty until
// FillUiTexts runs and are never written afterwards, so references handed out by UiText can be
// kept and read from any thread.
std::array<std::string, kCount> g_texts;
// Guards the single conversion pass. std::call_once makes concurrent first callers wait until the
// fill is finished, and that completion is visible to every later caller, so nobody reads a
// half-filled array.
std::once_flag g_filled;

}  // namespace

// Can be called ahead of time to do the conversion at a chosen moment, but UiText calls it as
// well, so no caller is required to. If the conversion throws, std::call_once leaves the flag
// unset, and the next call runs the whole fill again.
void FillUiTexts() {
  std::call_once(g_filled, [] {
    // Indexes by row.id, which the assertions make equal to the row's position. Each Utf8ToCp1252
    // call builds a new string, so the table itself stays untouched.
    for (const Row& row : kRows) g_texts[static_cast<std::size_t>(row.id)] = Utf8ToCp1252(row.utf8);
  });
}

const std::string& UiText(Ui id) {
  // A shared empty result for any id that is not a valid index, such as an integer cast to Ui past
  // kLastUiText. It is static so that the reference returned for it stays valid like the others.
  static const std::string kNone;
  // After the first call this costs only the flag check, which is why every lookup can afford it.
  FillUiTexts();
  // Converting to size_t turns any negative value, where the underlying type allows one, into a
  // very large index, so the single bound check below covers both ends.
  const auto index = static_cast<std::size_t>(id);
  return index < kCount ? g_texts[index] : kNone;
}

// Equals the number of rows and the number of enumerators, as the assertions guarantee; valid
// indices into g_texts run from 0 to this value minus one.
std::size_t UiTextCount() {
  return kCount;
}

// For example, 85 gives "Ähnlichkeit (Schwelle 85 %)", where Ä is the single byte 0xC4. The parts
// added here are ASCII, so the result stays Windows-1252 like the table texts. The number is
// written as given, with no range applied, and negative values keep their minus sign.
std::string SimilarityModeText(int thresholdPercent) {
  // Each + builds a new std::string, starting from a copy of the first text, so the strings in
  // g_texts are never modified.
  return UiText(Ui::ModeSimilarity) + " (" + UiText(Ui::SimilarityThresholdWord) + " " +
         std::to_string(thresholdPercent) + " %)";
}

}  // namespace vmk::text
