/*
 * Every headless box becomes a single line passed to Emit, which writes it as UTF-8 to the stream,
 * flushes, and gives the original Windows-1252 line to the sink. Questions return their default,
 * or nothing, at once.
 */
#include "platform/dialogs.h"

#include <ostream>

#include "text/cp1252.h"

namespace vmk::platform {
namespace {

// One line for the box: the text's line breaks become " | " so the record stays on one line.
std::string OneLine(const std::string& title, const std::string& text) {
  std::string body;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break: "a\r\nb" gives "a | b", not "a |  | b". A lone CR or LF
      // also gives one " | ".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      body += " | ";
    } else {
      body += c;
    }
  }
  return "[" + title + "] " + body;
}

}  // namespace

HeadlessDialogs::HeadlessDialogs(std::ostream& out, LineSink sink) : out_(out), sink_(std::move(sink)) {}

void HeadlessDialogs::MessageBox(const std::string& title, const std::string& text, int /*iconFlags*/) {
  Emit(OneLine(title, text));
}

bool HeadlessDialogs::AskYesNo(const std::string& title, const std::string& text, bool defaultAnswer) {
  // The line records the answer taken, e.g. "[Frage] Weiter? -> Ja" when defaultAnswer is true.
  Emit(OneLine(title, text) + (defaultAnswer ? " -> Ja" : " -> Nein"));
  return defaultAnswer;
}

std::optional<std::string> HeadlessDialogs::ChooseOpenFile(const std::string& title, const std::string&,
                                                           const std::string&, const std::string&) {
  Emit("[" + title + "] -> Abbrechen");
  return std::nullopt;
}

std::optional<std::string> HeadlessDialogs::ChooseFolder(const std::string& title, const std::string&) {
  Emit("[" + title + "] -> Abbrechen");
  return std::nullopt;
}

std::optional<std::string> HeadlessDialogs::AskText(const std::string& title, const std::string& prompt) {
  Emit(OneLine(title, prompt) + " -> Abbrechen");
  return std::nullopt;
}

void HeadlessDialogs::Emit(const std::string& line) {
  out_ << text::Cp1252ToUtf8(line) << '\n';
  // Flushing each line sends it out before the run goes on, so the record on the stream keeps pace
  // with the run.
  out_.flush();
  if (sink_) sink_(line);
}

}  // namespace vmk::platform
