/*
 * Shows message boxes, yes/no questions, file and folder choosers and a text question, whichever
 * thread asks for them. Each QtDialogs method builds its dialog inside a lambda that OnGuiThread
 * runs directly on the GUI thread or, from a worker, through a blocking queued call. Texts come in
 * through Qt1252 and go back through To1252 or TextFromPath. QtFileFilter turns "text|pattern"
 * pairs into Qt name filters.
 */
#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QVBoxLayout>
#include <filesystem>
#include <type_traits>

#include "gui/qt_text.h"
#include "platform/path_text.h"

namespace vmk::gui {
namespace {

// Runs `ask` on the GUI thread and returns its answer. A worker thread waits until the person has
// answered; the GUI thread keeps serving its events meanwhile, as its waits for workers do.
template <typename Ask>
auto OnGuiThread(Ask ask) -> decltype(ask()) {
  QCoreApplication* application = QCoreApplication::instance();
  // On the GUI thread the call is made directly, because a blocking queued call to the thread's
  // own object would never return.
  if (QThread::currentThread() == application->thread()) return ask();
  if constexpr (std::is_void_v<decltype(ask())>) {
    QMetaObject::invokeMethod(application, ask, Qt::BlockingQueuedConnection);
  } else {
    // The answer type must be default-constructible, as bool and std::optional are.
    decltype(ask()) answer{};
    QMetaObject::invokeMethod(
        application, [&answer, &ask] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
  }
}

// The text's "\r", "\n" and "\r\n" separators as the line breaks of a plain-text box.
QString BoxText(const std::string& text1252) {
  QString text = Qt1252(text1252);
  // "\r\n" is replaced first; otherwise it would become two line breaks. E.g. "a\r\nb" gives
  // "a\nb", and a lone "\r" becomes "\n".
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

QMessageBox::Icon BoxIcon(int iconFlags) {
  // Only the bits in 0xF0 choose the icon; any other value there shows no icon.
  switch (iconFlags & 0xF0) {
    case platform::kIconStop:
      return QMessageBox::Critical;
    case platform::kIconQuestion:
      return QMessageBox::Question;
    case platform::kIconWarning:
      return QMessageBox::Warning;
    case platform::kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QString StartFolder(const std::string& start1252) {
  // An empty start opens the process's current directory.
  return start1252.empty() ? QDir::currentPath()
                           : QFile::decodeName(platform::PathFromText(start1252).native().c_str());
}

// A default name such as "*.csv" only repeats the filter; a real file name is preselected.
bool IsPattern(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// The chosen path as the text a setting keeps; a path that text cannot name is refused with a box
// rather than handed on mangled, as if nothing had been chosen.
std::optional<std::string> FirstChosen(QFileDialog& dialog, QWidget* parent) {
  // Cancelling, or accepting with nothing selected, gives nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::filesystem::path chosen(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
  std::optional<std::string> text = platform::TextFromPath(chosen);
  // After the box, nullopt is returned, so the caller acts as if the person had cancelled.
  if (!text) {
    QMessageBox box(QMessageBox::Warning, Caption(text::Ui::TitleError),
                    Qt1252(platform::UnstorablePathMessage(chosen)), QMessageBox::Ok, parent);
    box.exec();
  }
  return text;
}

// One name filter: the text without a pattern it already names, then the pattern in parentheses.
QString NameFilter(QString text, const QString& pattern) {
  text = text.trimmed();
  const QString named = "(" + pattern + ")";
  // E.g. text "Listen (*.csv;*.txt)" with pattern "*.csv;*.txt" becomes "Listen (*.csv *.txt)";
  // empty text gives just "(*.csv *.txt)".
  if (text.endsWith(named)) text = text.chopped(named.size()).trimmed();
  QString patterns = pattern;
  patterns.replace(';', ' ');
  return text.isEmpty() ? "(" + patterns + ")" : text + " (" + patterns + ")";
}

}  // namespace

QString QtFileFilter(const std::string& filter1252) {
  const QStringList parts = Qt1252(filter1252).split('|');
  QStringList filters;
  // Parts are read in pairs, so a trailing odd part is dropped, as is any pair with an empty
  // pattern. E.g. "A|*.a|B|*.b" gives "A (*.a);;B (*.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i + 1].isEmpty()) filters.append(NameFilter(parts[i], parts[i + 1]));
  }
  return filters.join(";;");
}

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

void QtDialogs::MessageBox(const std::string& title, const std::string& text, int iconFlags) {
  OnGuiThread([&] {
    QMessageBox box(BoxIcon(iconFlags), Qt1252(title), BoxText(text), QMessageBox::Ok, parent_);
    // Plain text, so characters that look like markup are shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  });
}

bool QtDialogs::AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) {
  return OnGuiThread([&] {
    QMessageBox box(QMessageBox::Question, Qt1252(title), BoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultAnswer ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  });
}

std::optional<std::string> QtDialogs::ChooseOpenFile(const std::string& title, const std::string& defaultName,
                                                     const std::string& filter, const std::string& start) {
  return OnGuiThread([&] {
    QFileDialog dialog(parent_, Qt1252(title), StartFolder(start), QtFileFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Only a real file name is preselected; patterns already come from the filter.
    if (!defaultName.empty() && !IsPattern(defaultName)) dialog.selectFile(Qt1252(defaultName));
    return FirstChosen(dialog, parent_);
  });
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& title, const std::string& start) {
  return OnGuiThread([&] {
    QFileDialog dialog(parent_, Qt1252(title), StartFolder(start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    std::optional<std::string> folder = FirstChosen(dialog, parent_);
    // A trailing slash is added, e.g. "/data" becomes "/data/".
    if (folder && (folder->empty() || folder->back() != '/')) *folder += '/';
    return folder;
  });
}

std::optional<std::string> QtDialogs::AskText(const std::string& title, const std::string& prompt) {
  return OnGuiThread([&]() -> std::optional<std::string> {
    QDialog dialog(parent_);
    dialog.setObjectName("textQuestion");
    dialog.setWindowTitle(Qt1252(title));
    auto* label = new QLabel(BoxText(prompt), &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* field = new QPlainTextEdit(&dialog);
    field->setObjectName("answer");
    field->setTabChangesFocus(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until the field holds something besides whitespace; a blank answer is also
    // turned into nullopt after the dialog closes.
    ok->setEnabled(false);
    QObject::connect(field, &QPlainTextEdit::textChanged, ok,
                     [field, ok] { ok->setEnabled(!field->toPlainText().trimmed().isEmpty()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setMinimumHeight(90);
    dialog.setMinimumWidth(460);
    dialog.adjustSize();
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString answer = field->toPlainText().trimmed();
    if (answer.isEmpty()) return std::nullopt;
    return To1252(answer);
  });
}

}  // namespace vmk::gui
