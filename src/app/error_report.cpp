#include "app/error_report.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/mail_binding.h"
#include "log/messages.h"
#include "platform/folders.h"
#include "text/ui_texts.h"

namespace vmk::app {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kFatalSignalCount = std::size(kFatalSignals);

// Everything the handler needs, prepared when it is installed. Inside a signal handler only
// async-signal-safe calls may run: nothing there allocates, formats through the library, loads a
// library or touches a stream.
struct PreparedReport {
  char file[4096];  // NUL-terminated path of the report file; empty: no report is written
  char module[16];  // the last 15 characters of the program file
  char descriptions[kFatalSignalCount][64];
};

PreparedReport prepared;
char reportBuffer[1024];
std::atomic_flag reporting = ATOMIC_FLAG_INIT;

std::string LastCharacters(const std::string& text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

// Copies the text with its terminator; a text longer than the target is cut.
template <std::size_t N>
void CopyText(char (&target)[N], const std::string& text) {
  const std::size_t length = std::min(text.size(), N - 1);
  text.copy(target, length);
  target[length] = '\0';
}

// A text of fixed capacity that the handler fills without allocating.
class FixedText {
 public:
  FixedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  void Append(const char* text) {
    while (*text != '\0' && used_ < capacity_) buffer_[used_++] = *text++;
  }
  void AppendDecimal(unsigned long long value) {
    char digits[20];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0 && used_ < capacity_) buffer_[used_++] = digits[--count];
  }
  const char* Data() const { return buffer_; }
  std::size_t Size() const { return used_; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

// The program counter of the interrupted code, where this processor's context is known.
unsigned long long CodeAddress(const void* context) {
  if (context == nullptr) return 0;
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<unsigned long long>(machine->gregs[REG_RIP]);
#elif defined(__i386__)
  return static_cast<unsigned long long>(machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
  return static_cast<unsigned long long>(machine->pc);
#else
  (void)machine;
  return 0;
#endif
}

const char* DescriptionOf(int signal) {
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    if (kFatalSignals[i] == signal) return prepared.descriptions[i];
  }
  return "";
}

// The same seven lines as ErrorReportText, put together from the prepared parts.
void WriteReportFile(int signal, const void* context) {
  FixedText report(reportBuffer, sizeof reportBuffer);
  report.Append("Ein Fehler wurde im Programm entdeckt: \r\rFehlermeldung:   ");
  report.Append(DescriptionOf(signal));
  report.Append("\rFehlercode:      ");
  report.AppendDecimal(static_cast<unsigned long long>(signal));
  report.Append("\rCode Adresse:    ");
  report.AppendDecimal(CodeAddress(context));
  report.Append("\rFehlerzeile:     0\rModul:           ...");
  report.Append(prepared.module);
  report.Append("\r");

  const int file = ::open(prepared.file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return;
  const char* data = report.Data();
  std::size_t left = report.Size();
  while (left > 0) {
    const ssize_t written = ::write(file, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  ::close(file);
}

// Writes the report file, then lets the signal end the process with its own default action.
void OnFatalSignal(int signal, siginfo_t*, void* context) {
  if (reporting.test_and_set()) {
    // Another thread is writing the report of its fault; the process ends with that one.
    for (;;) ::pause();
  }
  if (prepared.file[0] != '\0') WriteReportFile(signal, context);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

void PrepareReport(const AppContext& context) {
  const std::string file = PendingErrorReportFile(context.dataDirectory).string();
  // A path cut short would write somewhere else: then no file is written at all.
  if (file.size() < sizeof prepared.file) {
    CopyText(prepared.file, file);
  } else {
    prepared.file[0] = '\0';
  }
  CopyText(prepared.module, LastCharacters(platform::ProgramFile(), 15));
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    const char* description = sigdescr_np(kFatalSignals[i]);
    CopyText(prepared.descriptions[i], description != nullptr ? description : "");
  }
}

}  // namespace

std::string ErrorReportText(const ErrorDetails& details) {
  return "Ein Fehler wurde im Programm entdeckt: \r\rFehlermeldung:   " + details.description +
         "\rFehlercode:      " + std::to_string(details.code) +
         "\rCode Adresse:    " + std::to_string(details.address) +
         "\rFehlerzeile:     " + std::to_string(details.line) + "\rModul:           ..." +
         LastCharacters(details.module, 15) + "\r";
}

std::filesystem::path PendingErrorReportFile(const std::filesystem::path& dataDirectory) {
  return dataDirectory / kPendingErrorReportFile;
}

void ErrorReport(AppContext& context, const std::string& reportText) {
  SetHostDialogs(&context.dialogs);
  CallMailForwarder(context.programDirectory, context.installationId, " / KESTO 2 INITIAL ERROR",
                    reportText + "\r / Sender:       " + context.model.Personalisation()[5]);
  log::ShowMessage(context.dialogs, reportText + "\r" + text::UiText(text::Ui::ErrorCodeMF173), "-2", "MF400",
                   "16");
}

bool ReportPendingError(AppContext& context) {
  const std::filesystem::path file = PendingErrorReportFile(context.dataDirectory);
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (report.empty()) return false;
  ErrorReport(context, report);
  return true;
}

void InstallErrorReport(AppContext& context) {
  ReportPendingError(context);
  PrepareReport(context);
  // Its own stack, so that even a stack overflow of the main thread can be reported.
  static std::vector<char> alternateStack(1 << 16);
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A fault inside the handler itself then ends the process at once instead of entering it again.
  sigemptyset(&action.sa_mask);
  for (int fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal);
  for (int fatal : kFatalSignals) sigaction(fatal, &action, nullptr);
}

}  // namespace vmk::app
