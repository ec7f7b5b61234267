// The work page "Setup / News": the frame with the news, personalisation, update and program-settings
// pages, of which one is visible, and the program-settings tabs with every settings control.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <functional>

#include "app/app_context.h"

namespace vmk::gui {

// Constructed in one pass that builds every page and tab; afterwards the window drives it through
// the four Render methods, which read the model, or the panel state passed in, and write the
// controls, while the accessors hand out each control.
class SetupPages : public QWidget {
  Q_OBJECT
 public:
  // openWhitelistEditor is what the button "White List" does; the window owns that editor.
  SetupPages(app::AppContext& context, std::string updateServer, std::function<void()> openWhitelistEditor,
             QWidget* parent);

  // Shows the front page and the news, update, search, mail, batch and proxy state, and clears the
  // passwords whenever the vendor server is chosen.
  void RenderSetupPages();
  // Writes a personalisation field only when the model's value differs from the one last rendered.
  void RenderPersonalisation();
  // Sets the open-PDF and whitelist switches from the model.
  void RenderSwitches();
  // Takes the frame caption and save-path text from panel state the caller passes in.
  void RenderPanels(const app::PanelState& panels);

  QGroupBox* Frame() const { return frame_; }
  QStackedWidget* Pages() const { return pages_; }
  QTabWidget* SettingsTabs() const { return settingsTabs_; }
  // Looks the page up by SetupPage value; only four values fit the array.
  QWidget* Page(app::SetupPage page) const;

  // News
  QTextEdit* NewsText() const { return news_; }
  QPlainTextEdit* SupportText() const { return support_; }
  QPushButton* SendSupportButton() const { return sendSupport_; }
  // Personalisation
  QLineEdit* PersonField(std::size_t i) const { return person_[i]; }
  QPushButton* ConfirmPersonButton() const { return confirmPerson_; }
  // Update
  QPushButton* DownloadUpdateButton() const { return downloadUpdate_; }
  QPushButton* InstallUpdateButton() const { return installUpdate_; }
  QLabel* UpdateLabel() const { return updateLabel_; }
  QPushButton* OnlineSupportButton() const { return onlineSupport_; }
  // Search settings: plain text, Soundex, Metaphone, all, similarity, by phonetic mode
  QRadioButton* PhoneticOption(int mode) const { return phonetic_[static_cast<std::size_t>(mode)]; }
  // The threshold of the similarity mode and its label, enabled while that mode is chosen
  QSpinBox* SimilarityThresholdField() const { return threshold_; }
  QLabel* SimilarityThresholdLabel() const { return thresholdLabel_; }
  QLabel* SavePathLabel() const { return savePath_; }
  QPushButton* SavePathButton() const { return savePathButton_; }
  QPushButton* WhitelistButton() const { return whitelistButton_; }
  QCheckBox* WhitelistSwitch() const { return whitelistSwitch_; }
  // Data output
  QCheckBox* OpenPdfSwitch() const { return openPdf_; }
  QCheckBox* CsvExportSwitch() const { return csvExport_; }
  // Mail
  QRadioButton* VendorMailOption() const { return vendorMail_; }
  QRadioButton* OwnMailOption() const { return ownMail_; }
  QLineEdit* MailField(std::size_t i) const { return mail_[i]; }  // server, port, user, password, repetition
  QPushButton* ApplyMailButton() const { return applyMail_; }
  // Batch
  QLineEdit* BatchPathField() const { return batchPath_; }
  QPushButton* BatchPathButton() const { return batchPathButton_; }
  QLineEdit* BatchFileField() const { return batchFile_; }
  QPushButton* BatchFileButton() const { return batchFileButton_; }
  // option 0 to 2, the index sent to the app as "0" to "2".
  QRadioButton* BatchPdfOption(int option) const { return batchPdf_[static_cast<std::size_t>(option)]; }
  // Proxy
  QLineEdit* ProxyAddressField() const { return proxyAddress_; }
  QLineEdit* ProxyPortField() const { return proxyPort_; }
  QCheckBox* ProxyStorageSwitch() const { return proxyStorage_; }
  // Its caption changes to the model's proxy button caption whenever that is not empty.
  QPushButton* ProxyButton() const { return proxyButton_; }

 private:
  QWidget* BuildNewsPage();
  QWidget* BuildPersonalisationPage();
  QWidget* BuildUpdatePage();
  QWidget* BuildSettingsPage();
  QWidget* BuildSearchSettingsTab();
  QWidget* BuildDataOutputTab();
  QWidget* BuildMailTab();
  QWidget* BuildBatchTab();
  QWidget* BuildProxyTab();
  void EnableMailFields(bool on);

  app::AppContext& context_;
  // Handed to DownloadUpdate on each click.
  std::string updateServer_;
  // Must be non-empty before the whitelist button is clicked.
  std::function<void()> openWhitelistEditor_;
  QGroupBox* frame_;
  QStackedWidget* pages_;
  // Set during construction like every pointer below; the nullptr defaults hold only until then.
  QTabWidget* settingsTabs_ = nullptr;
  // Indexed by SetupPage value, in the stack's order.
  std::array<QWidget*, 4> pageWidgets_{};

  QTextEdit* news_ = nullptr;
  QPlainTextEdit* support_ = nullptr;
  QPushButton* sendSupport_ = nullptr;
  std::array<QLineEdit*, 6> person_{};
  std::array<std::string, 6> shownPerson_{};  // the model's personalisation as last rendered
  QPushButton* confirmPerson_ = nullptr;
  QPushButton *downloadUpdate_ = nullptr, *installUpdate_ = nullptr, *onlineSupport_ = nullptr;
  QLabel* updateLabel_ = nullptr;
  // Indexed by phonetic mode 0 to 4, not by row order on the page.
  std::array<QRadioButton*, 5> phonetic_{};
  QLabel* thresholdLabel_ = nullptr;
  QSpinBox* threshold_ = nullptr;
  QLabel* savePath_ = nullptr;
  QPushButton *savePathButton_ = nullptr, *whitelistButton_ = nullptr;
  QCheckBox *whitelistSwitch_ = nullptr, *openPdf_ = nullptr, *csvExport_ = nullptr;
  QRadioButton *vendorMail_ = nullptr, *ownMail_ = nullptr;
  // In the order of MailField; only the first three follow into the model.
  std::array<QLineEdit*, 5> mail_{};
  // Labels, fields and apply button of the mail frame, toggled together by EnableMailFields; the
  // two server options are not in it.
  std::vector<QWidget*> mailControls_;
  QPushButton* applyMail_ = nullptr;
  QLineEdit *batchPath_ = nullptr, *batchFile_ = nullptr;
  QPushButton *batchPathButton_ = nullptr, *batchFileButton_ = nullptr;
  std::array<QRadioButton*, 3> batchPdf_{};
  QLineEdit *proxyAddress_ = nullptr, *proxyPort_ = nullptr;
  QCheckBox* proxyStorage_ = nullptr;
  QPushButton* proxyButton_ = nullptr;
};

}  // namespace vmk::gui
