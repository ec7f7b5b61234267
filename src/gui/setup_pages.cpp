/*
 * Builds the setup frame once: a stack of four pages whose order follows the SetupPage values, the
 * settings page being five tabs of controls. Controls report the person's actions to app-layer
 * functions through clicked, textEdited or valueChanged; the Render methods then copy the window
 * model's state back into the widgets. Those writes go through setters that do not fire these
 * signals, or run with signals blocked, and skip fields already showing the value, so a render
 * neither echoes a change back to the app nor disturbs a field being typed in.
 */
#include "gui/setup_pages.h"

#include <QButtonGroup>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "app/vendor_mail.h"
#include "app/window_actions.h"
#include "gui/pictures.h"
#include "gui/qt_text.h"
#include "gui/work_page_parts.h"

namespace vmk::gui {

namespace {

using text::Ui;

QLabel* AddLabel(QWidget* parent, const QString& caption, const QRect& geometry) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(geometry);
  return label;
}

QGroupBox* AddFrame(QWidget* parent, Ui caption, const QRect& geometry) {
  auto* frame = new QGroupBox(Caption(caption), parent);
  frame->setGeometry(geometry);
  StyleSettingsFrame(frame);
  return frame;
}

// Returns the widget with its own type, so creation, placement and storing the pointer fit one
// expression.
template <typename W>
W* Place(W* widget, const QRect& geometry) {
  widget->setGeometry(geometry);
  return widget;
}

// A field whose text goes back into the window model as it is typed, so a later render keeps it.
void FollowInModel(app::AppContext& context, QLineEdit* field, std::string app::SetupPagesState::*member) {
  // textEdited fires only for the person's edits, not for setText, so ShowText during a render
  // does not write back into the model. The field is the connection's context, so the connection
  // ends with it; the captured context reference must outlive the field.
  QObject::connect(field, &QLineEdit::textEdited, field, [&context, field, member](const QString& text) {
    // member picks which string of the setup-pages state receives the text, converted to
    // Windows-1252.
    context.model.EditSetupPages([&](app::SetupPagesState& pages) { pages.*member = To1252(text); });
  });
}

void ShowText(QLineEdit* field, const std::string& text1252) {
  const QString text = Qt1252(text1252);
  // Setting equal text would still move the cursor to the end, so a render skips fields already
  // showing the value.
  if (field->text() != text) field->setText(text);
}

}  // namespace

SetupPages::SetupPages(app::AppContext& context, std::string updateServer,
                       std::function<void()> openWhitelistEditor, QWidget* parent)
    : QWidget(parent),
      context_(context),
      updateServer_(std::move(updateServer)),
      openWhitelistEditor_(std::move(openWhitelistEditor)) {
  AddLogo(this, QRect(615, 4, 125, 50), context.programDirectory);
  AddVersionLabel(this, QRect(505, 420, 235, 18));
  // RenderPanels replaces this initial caption with the panel state's setupFrameCaption.
  frame_ = new QGroupBox(Caption(Ui::SetupFrameInitialCaption), this);
  frame_->setGeometry(5, 50, 735, 366);
  StyleSettingsFrame(frame_);
  pages_ = new QStackedWidget(frame_);
  pages_->setGeometry(6, 20, 723, 340);
  // Stored by SetupPage value, not in build order, so the stack's order and Page() both follow the
  // enum; the array has room for four values.
  pageWidgets_[static_cast<std::size_t>(app::SetupPage::Settings)] = BuildSettingsPage();
  pageWidgets_[static_cast<std::size_t>(app::SetupPage::News)] = BuildNewsPage();
  pageWidgets_[static_cast<std::size_t>(app::SetupPage::Personalisation)] = BuildPersonalisationPage();
  pageWidgets_[static_cast<std::size_t>(app::SetupPage::Update)] = BuildUpdatePage();
  // addWidget reparents each parentless page into the stack, which then owns it.
  for (QWidget* page : pageWidgets_) pages_->addWidget(page);
}

QWidget* SetupPages::Page(app::SetupPage page) const {
  return pageWidgets_[static_cast<std::size_t>(page)];
}

QWidget* SetupPages::BuildNewsPage() {
  auto* page = new QWidget;
  news_ = Place(new QTextEdit(page), QRect(0, 0, 720, 150));
  // Read-only: RenderSetupPages fills it from the model's news text.
  news_->setReadOnly(true);
  support_ = Place(new QPlainTextEdit(page), QRect(0, 158, 660, 178));
  // The template uses carriage returns as line breaks; the editor needs line feeds, and the send
  // button turns them back.
  support_->setPlainText(Qt1252(app::SupportMessageTemplate(context_.clock)).replace('\r', '\n'));
  sendSupport_ = Place(new QPushButton(page), QRect(668, 158, 52, 52));
  sendSupport_->setObjectName("sendSupportButton");
  sendSupport_->setIcon(QIcon(DrawPicture(Picture::SupportMessageButton, QSize(44, 44))));
  sendSupport_->setIconSize(QSize(44, 44));
  connect(sendSupport_, &QPushButton::clicked, this,
          [this] { app::SendSupportMessage(context_, To1252(support_->toPlainText().replace('\n', '\r'))); });
  return page;
}

QWidget* SetupPages::BuildPersonalisationPage() {
  auto* page = new QWidget;
  // Labels, fields and their places share one index, the order ConfirmPersonalisation receives;
  // postal code and city share the row at top 100.
  static constexpr Ui kLabels[] = {Ui::CompanyNameLabel, Ui::DepartmentLabel, Ui::StreetLabel,
                                   Ui::PostalCodeLabel,  Ui::CityLabel,       Ui::EmailLabel};
  const QRect fields[] = {{140, 10, 400, 24}, {140, 40, 400, 24},  {140, 70, 400, 24},
                          {140, 100, 90, 24}, {290, 100, 250, 24}, {140, 130, 400, 24}};
  const QRect labels[] = {{10, 10, 125, 24},  {10, 40, 125, 24},  {10, 70, 125, 24},
                          {10, 100, 125, 24}, {240, 100, 45, 24}, {10, 130, 125, 24}};
  for (std::size_t i = 0; i < person_.size(); ++i) {
    AddLabel(page, Caption(kLabels[i]), labels[i]);
    person_[i] = Place(new QLineEdit(page), fields[i]);
  }
  confirmPerson_ =
      Place(new QPushButton(Caption(Ui::ButtonConfirmPersonalisation), page), QRect(140, 170, 220, 28));
  // Typed values reach the app only here; RenderPersonalisation does not overwrite them until the
  // model's values change.
  connect(confirmPerson_, &QPushButton::clicked, this, [this] {
    std::array<std::string, 6> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = To1252(person_[i]->text());
    app::ConfirmPersonalisation(context_, fields);
  });
  return page;
}

QWidget* SetupPages::BuildUpdatePage() {
  auto* page = new QWidget;
  downloadUpdate_ = Place(new QPushButton(Caption(Ui::ButtonDownloadUpdate), page), QRect(10, 10, 200, 28));
  updateLabel_ = AddLabel(page, Caption(Ui::NoProgramUpdateLabel), QRect(220, 10, 490, 28));
  installUpdate_ = Place(new QPushButton(Caption(Ui::ButtonInstallUpdate), page), QRect(10, 46, 200, 28));
  installUpdate_->setEnabled(false);
  onlineSupport_ = Place(new QPushButton(Caption(Ui::ButtonOnlineSupport), page), QRect(10, 82, 200, 28));
  connect(downloadUpdate_, &QPushButton::clicked, this,
          [this] { app::DownloadUpdate(context_, updateServer_); });
  connect(onlineSupport_, &QPushButton::clicked, this, [this] { app::StartOnlineSupport(context_); });
  return page;
}

QWidget* SetupPages::BuildSettingsPage() {
  // Parentless until the constructor adds it to the stack as the Settings page.
  settingsTabs_ = new QTabWidget;
  settingsTabs_->addTab(BuildSearchSettingsTab(), Caption(Ui::TabSearchSettings));
  settingsTabs_->addTab(BuildDataOutputTab(), Caption(Ui::TabDataOutput));
  settingsTabs_->addTab(BuildMailTab(), Caption(Ui::TabMail));
  settingsTabs_->addTab(BuildBatchTab(), Caption(Ui::TabBatch));
  settingsTabs_->addTab(BuildProxyTab(), Caption(Ui::Proxy));
  return settingsTabs_;
}

QWidget* SetupPages::BuildSearchSettingsTab() {
  auto* tab = new QWidget;
  QGroupBox* phonetics = AddFrame(tab, Ui::FramePhoneticChoice, QRect(8, 8, 340, 168));
  // Option order on the page: Soundex, Klartext, Metaphone, Alle Phonetiken, Ähnlichkeit; each names its
  // mode. The similarity option is narrower: its threshold stands beside it.
  const std::pair<Ui, int> options[] = {{Ui::OptionSoundex, 1},
                                        {Ui::OptionPlainText, 0},
                                        {Ui::OptionMetaphone, 2},
                                        {Ui::ModeAllPhonetics, 3},
                                        {Ui::OptionSimilarity, 4}};
  // The group makes the five options exclusive as one set.
  auto* group = new QButtonGroup(tab);
  int top = 24;
  for (const auto& [caption, mode] : options) {
    const int width = mode == 4 ? 120 : 300;
    auto* option = Place(new QRadioButton(Caption(caption), phonetics), QRect(12, top, width, 24));
    group->addButton(option);
    // Stored by mode, not by row: phonetic_[0] is plain text, which is the second row.
    phonetic_[static_cast<std::size_t>(mode)] = option;
    // The init-capture copies the structured binding, which a lambda cannot capture directly
    // before C++20.
    connect(option, &QRadioButton::clicked, this,
            [this, mode = mode] { app::SelectPhoneticOption(context_, mode); });
    top += 28;
  }
  // Rows start at 24 and step by 28, so the loop leaves top at 164 and the similarity option,
  // fifth, sits one step back at 136.
  const int similarityTop = top - 28;
  thresholdLabel_ =
      AddLabel(phonetics, Caption(Ui::SimilarityThresholdLabel), QRect(140, similarityTop, 70, 24));
  threshold_ = Place(new QSpinBox(phonetics), QRect(214, similarityTop, 80, 24));
  threshold_->setRange(app::kMinSimilarityThreshold, app::kMaxSimilarityThreshold);
  threshold_->setSuffix(Caption(Ui::SimilarityThresholdSuffix));
  // A typed number counts once it is complete (Enter or leaving the field), not digit by digit.
  threshold_->setKeyboardTracking(false);
  // Render writes the value with this signal blocked, so only the person's changes reach the app.
  connect(threshold_, &QSpinBox::valueChanged, this,
          [this](int percent) { app::SetSimilarityThreshold(context_, percent); });
  QGroupBox* pdf = AddFrame(tab, Ui::FramePdfStorage, QRect(356, 8, 350, 168));
  // Empty until RenderPanels writes the save-path text; word wrap lets a long path use the
  // 60-pixel height.
  savePath_ = AddLabel(pdf, "", QRect(12, 24, 326, 60));
  savePath_->setWordWrap(true);
  savePathButton_ = Place(new QPushButton("...", pdf), QRect(12, 96, 40, 26));
  connect(savePathButton_, &QPushButton::clicked, this, [this] { app::ChooseSaveFolder(context_); });
  QGroupBox* whitelist = AddFrame(tab, Ui::WhitelistCaption, QRect(8, 184, 698, 90));
  whitelistButton_ = Place(new QPushButton(Caption(Ui::WhitelistCaption), whitelist), QRect(12, 24, 140, 26));
  // Calls the window's callback; an empty one throws std::bad_function_call.
  connect(whitelistButton_, &QPushButton::clicked, this, [this] { openWhitelistEditor_(); });
  whitelistSwitch_ =
      Place(new QCheckBox(Caption(Ui::CheckWhitelistFilter), whitelist), QRect(12, 56, 670, 24));
  // clicked comes only from the person, not from setChecked, so RenderSwitches does not report a
  // switch back to the app.
  connect(whitelistSwitch_, &QCheckBox::clicked, this,
          [this](bool on) { app::SetWhitelistFilterSwitch(context_, on); });
  return tab;
}

QWidget* SetupPages::BuildDataOutputTab() {
  auto* tab = new QWidget;
  QGroupBox* display = AddFrame(tab, Ui::FramePdfDisplayMode, QRect(8, 8, 698, 64));
  openPdf_ = Place(new QCheckBox(Caption(Ui::CheckOpenPdfAfterSearch), display), QRect(12, 26, 670, 24));
  connect(openPdf_, &QCheckBox::clicked, this, [this](bool on) { app::SetOpenPdfSwitch(context_, on); });
  QGroupBox* csv = AddFrame(tab, Ui::FrameCsvExport, QRect(8, 80, 698, 64));
  csvExport_ = Place(new QCheckBox(Caption(Ui::CheckCsvExport), csv), QRect(12, 26, 670, 24));
  connect(csvExport_, &QCheckBox::clicked, this, [this](bool on) { app::SetCsvExportSwitch(context_, on); });
  return tab;
}

QWidget* SetupPages::BuildMailTab() {
  auto* tab = new QWidget;
  QGroupBox* frame = AddFrame(tab, Ui::FrameMailSettings, QRect(8, 8, 698, 280));
  vendorMail_ = Place(new QRadioButton(Caption(Ui::OptionVendorMailServer), frame), QRect(12, 24, 300, 24));
  ownMail_ = Place(new QRadioButton(Caption(Ui::OptionOwnMailServer), frame), QRect(320, 24, 300, 24));
  // Vendor server is the starting choice, matching the disabled mail fields; both options share
  // the frame, so Qt keeps them exclusive.
  vendorMail_->setChecked(true);
  connect(vendorMail_, &QRadioButton::clicked, this, [this] { app::SelectVendorMailServer(context_); });
  connect(ownMail_, &QRadioButton::clicked, this, [this] { app::SelectOwnMailServer(context_); });
  const QString labels[] = {Caption(Ui::MailServerLabel), Caption(Ui::MailPortLabel),
                            Caption(Ui::MailUserLabel), Caption(Ui::MailPasswordLabel),
                            Caption(Ui::MailPasswordRepeatLabel)};
  for (std::size_t i = 0; i < mail_.size(); ++i) {
    // Rows are 32 pixels apart: 58, 90, 122, 154 and 186.
    const int top = 58 + static_cast<int>(i) * 32;
    // Server and port get an asterisk before their label.
    if (i < 2) mailControls_.push_back(AddLabel(frame, "*", QRect(12, top, 10, 24)));
    mailControls_.push_back(AddLabel(frame, labels[i], QRect(24, top, 150, 24)));
    mail_[i] = Place(new QLineEdit(frame), QRect(180, top, 300, 24));
    // The password and its repetition are shown masked.
    if (i >= 3) mail_[i]->setEchoMode(QLineEdit::Password);
    // mailControls_ gathers labels, fields and the apply button, but not the two options, so
    // disabling it leaves the server choice usable.
    mailControls_.push_back(mail_[i]);
  }
  // Only server, port and user follow into the model; the two passwords stay in their fields.
  FollowInModel(context_, mail_[0], &app::SetupPagesState::mailServer);
  FollowInModel(context_, mail_[1], &app::SetupPagesState::mailPort);
  FollowInModel(context_, mail_[2], &app::SetupPagesState::mailUser);
  applyMail_ = Place(new QPushButton(Caption(Ui::ButtonApplyMailSettings), frame), QRect(500, 218, 180, 28));
  mailControls_.push_back(applyMail_);
  connect(applyMail_, &QPushButton::clicked, this, [this] {
    // Sends all five texts as typed, converted to Windows-1252.
    app::StoreOwnMailServer(context_, To1252(mail_[0]->text()), To1252(mail_[1]->text()),
                            To1252(mail_[2]->text()), To1252(mail_[3]->text()), To1252(mail_[4]->text()));
  });
  // Disabled until a render finds the own server chosen.
  EnableMailFields(false);
  return tab;
}

QWidget* SetupPages::BuildBatchTab() {
  auto* tab = new QWidget;
  QGroupBox* frame = AddFrame(tab, Ui::FrameBatchSettings, QRect(8, 8, 698, 200));
  AddLabel(frame, Caption(Ui::BatchPathLabel), QRect(12, 26, 180, 24));
  batchPath_ = Place(new QLineEdit(frame), QRect(196, 26, 400, 24));
  FollowInModel(context_, batchPath_, &app::SetupPagesState::batchPath);
  batchPathButton_ = Place(new QPushButton("...", frame), QRect(604, 26, 40, 24));
  connect(batchPathButton_, &QPushButton::clicked, this, [this] { app::ChooseBatchPath(context_); });
  AddLabel(frame, Caption(Ui::BatchFileLabel), QRect(12, 58, 180, 24));
  // This default name holds only until a render: RenderSetupPages shows the model's batchFile
  // whenever they differ, empty included.
  batchFile_ = Place(new QLineEdit("BatchResult.txt", frame), QRect(196, 58, 400, 24));
  FollowInModel(context_, batchFile_, &app::SetupPagesState::batchFile);
  batchFileButton_ = Place(new QPushButton("OK", frame), QRect(604, 58, 40, 24));
  // Stores the typed name; typing alone only updates the model's setup-pages state.
  connect(batchFileButton_, &QPushButton::clicked, this,
          [this] { app::StoreBatchFile(context_, To1252(batchFile_->text())); });
  const Ui captions[] = {Ui::OptionBatchNoPdf, Ui::OptionBatchPdfOnHits, Ui::OptionBatchPdfAlways};
  auto* group = new QButtonGroup(tab);
  for (std::size_t i = 0; i < batchPdf_.size(); ++i) {
    batchPdf_[i] = Place(new QRadioButton(Caption(captions[i]), frame),
                         QRect(12, 96 + static_cast<int>(i) * 28, 300, 24));
    group->addButton(batchPdf_[i]);
    // The option index goes to the app as text, "0" to "2", which RenderSetupPages maps back.
    connect(batchPdf_[i], &QRadioButton::clicked, this,
            [this, i] { app::SelectBatchPdfOption(context_, std::to_string(i)); });
  }
  // The third option is the starting choice, as it is for any model value other than "0" or "1".
  batchPdf_[2]->setChecked(true);
  return tab;
}

QWidget* SetupPages::BuildProxyTab() {
  auto* tab = new QWidget;
  QGroupBox* frame = AddFrame(tab, Ui::ProxySettings, QRect(8, 8, 698, 170));
  AddLabel(frame, Caption(Ui::ProxyAddressLabel), QRect(12, 26, 150, 24));
  proxyAddress_ = Place(new QLineEdit(frame), QRect(166, 26, 160, 24));
  // Accepts up to four dot-separated groups of at most three digits, each group possibly empty so
  // partial input can be typed: "192.168." passes, a fifth group or a letter is refused.
  const QRegularExpression octets(R"(^(\d{0,3})(\.\d{0,3}){0,3}$)");
  proxyAddress_->setValidator(new QRegularExpressionValidator(octets, proxyAddress_));
  FollowInModel(context_, proxyAddress_, &app::SetupPagesState::proxyAddress);
  AddLabel(frame, Caption(Ui::ProxyPortLabel), QRect(12, 58, 150, 24));
  proxyPort_ = Place(new QLineEdit(frame), QRect(166, 58, 80, 24));
  // Up to five digits, empty allowed.
  proxyPort_->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(^\d{0,5}$)"), proxyPort_));
  FollowInModel(context_, proxyPort_, &app::SetupPagesState::proxyPort);
  proxyStorage_ = Place(new QCheckBox(Caption(Ui::CheckStoreProxyInternally), frame), QRect(12, 92, 400, 24));
  connect(proxyStorage_, &QCheckBox::clicked, this,
          [this](bool on) { app::SetProxyStorageSwitch(context_, on); });
  proxyButton_ = Place(new QPushButton(Caption(Ui::ButtonSave), frame), QRect(12, 126, 200, 28));
  // Address and port go as typed; the check box state is sent on its own when clicked.
  connect(proxyButton_, &QPushButton::clicked, this,
          [this] { app::SwitchProxy(context_, To1252(proxyAddress_->text()), To1252(proxyPort_->text())); });
  return tab;
}

void SetupPages::EnableMailFields(bool on) {
  for (QWidget* control : mailControls_) control->setEnabled(on);
}

void SetupPages::RenderSetupPages() {
  const app::SetupPagesState pages = context_.model.SetupPages();
  // Page() is indexed by the model's front page, which must be one of the four SetupPage values.
  pages_->setCurrentWidget(Page(pages.front));
  const QString news = Qt1252(pages.newsText);
  // Comparing first keeps an unchanged news text from being set again, which would reset its
  // cursor.
  if (news_->toPlainText() != news) news_->setPlainText(news);
  updateLabel_->setText(Qt1252(pages.updateLabel));
  downloadUpdate_->setEnabled(pages.updateDownloadEnabled);
  // The clamp keeps the index inside the five options: a mode of 7 checks similarity, -1 plain
  // text.
  phonetic_[static_cast<std::size_t>(std::clamp(pages.phoneticMode, 0, 4))]->setChecked(true);
  const bool similarity = pages.phoneticMode == 4;
  thresholdLabel_->setEnabled(similarity);
  threshold_->setEnabled(similarity);
  if (threshold_->value() != pages.similarityThreshold) {
    // Blocked so a value from the model is not sent back to the app as the person's choice.
    const QSignalBlocker quiet(threshold_);
    threshold_->setValue(pages.similarityThreshold);
  }
  csvExport_->setChecked(pages.csvExport);
  (pages.ownMailServer ? ownMail_ : vendorMail_)->setChecked(true);
  EnableMailFields(pages.ownMailServer);
  // The passwords are never kept in the model; with the vendor's server they go from the fields too.
  if (!pages.ownMailServer) {
    mail_[3]->clear();
    mail_[4]->clear();
  }
  // Server, port and user already reach the model through FollowInModel as typed, so these writes
  // normally find the text equal.
  ShowText(mail_[0], pages.mailServer);
  ShowText(mail_[1], pages.mailPort);
  ShowText(mail_[2], pages.mailUser);
  ShowText(batchPath_, pages.batchPath);
  ShowText(batchFile_, pages.batchFile);
  // "0" and "1" pick their options; any other text, empty included, shows the third.
  const int option = pages.batchPdfOption == "0" ? 0 : pages.batchPdfOption == "1" ? 1 : 2;
  batchPdf_[static_cast<std::size_t>(option)]->setChecked(true);
  ShowText(proxyAddress_, pages.proxyAddress);
  ShowText(proxyPort_, pages.proxyPort);
  proxyStorage_->setChecked(pages.proxyStorage);
  // An empty caption leaves the button's current text, at first the save caption.
  if (!pages.proxyButtonCaption.empty()) proxyButton_->setText(Qt1252(pages.proxyButtonCaption));
}

// Only a value the model changed reaches its field: the model's settings change also with the save
// folder, and that must not overwrite what the person typed and has not confirmed yet.
void SetupPages::RenderPersonalisation() {
  // shownPerson_ starts as six empty strings, so the first render fills only the fields whose
  // model value is non-empty.
  const std::array<std::string, 6> person = context_.model.Personalisation();
  for (std::size_t i = 0; i < person_.size(); ++i) {
    // Example: the person typed into the city field while the model still holds the city last
    // shown; the values are equal, so the field keeps its typed text.
    if (person[i] == shownPerson_[i]) continue;
    ShowText(person_[i], person[i]);
    shownPerson_[i] = person[i];
  }
}

void SetupPages::RenderSwitches() {
  // setChecked does not emit clicked, so these writes are not reported back to the app.
  openPdf_->setChecked(context_.model.OpenPdfAfterSearch());
  whitelistSwitch_->setChecked(context_.model.WhitelistSwitch());
}

void SetupPages::RenderPanels(const app::PanelState& panels) {
  frame_->setTitle(Qt1252(panels.setupFrameCaption));
  savePath_->setText(Qt1252(panels.savePathLabel));
}

}  // namespace vmk::gui
