// Fatal-signal and uncaught-exception reports. The handler only uses calls that are
// safe inside a signal handler: everything it writes (keys, log lines, the folder) is
// prepared ahead of time in fixed buffers.
#if __has_include(<execinfo.h>)  // not in the browser build
#include <execinfo.h>
#define SR_HAVE_BACKTRACE 1
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

constexpr int kLogLines = 200;
constexpr size_t kLineBytes = 512;
constexpr size_t kKeyBytes = 8192;
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Signal handlers get no context argument, so their data lives in one process-wide object. Its
// fixed arrays spare the handler any allocation.
struct CrashState {
  char dir[4096] = {};
  // One copy is readable while SetCustomKey fills the other, so a signal arriving midway still
  // finds complete text.
  char keys[2][kKeyBytes] = {};
  std::atomic<int> activeKeys{0};
  char lines[kLogLines][kLineBytes] = {};
  std::atomic<uint64_t> lineCount{0};
  // Stays true once set, so a process writes at most one report.
  std::atomic<bool> reporting{false};
  struct sigaction previous[sizeof(kSignals) / sizeof(int)] = {};
  std::terminate_handler previousTerminate = nullptr;
  int sinkId = 0;
  bool installed = false;
};

CrashState& State() {
  static CrashState s;
  return s;
}

#ifndef __EMSCRIPTEN__
alignas(16) char g_altStack[64 * 1024];
#endif

void AddLine(std::string_view line) {
  CrashState& s = State();
  uint64_t n = s.lineCount.load(std::memory_order_relaxed);
  char* slot = s.lines[n % kLogLines];
  size_t len = std::min(line.size(), kLineBytes - 1);
  std::memcpy(slot, line.data(), len);
  slot[len] = '\0';
  s.lineCount.store(n + 1, std::memory_order_release);
}

void Put(int fd, const char* text) {
  size_t len = std::strlen(text);
  while (len > 0) {
    // write may take only part of the text, so the loop goes on with the rest; an error ends it,
    // as a crashing process has nowhere to report it.
    ssize_t w = write(fd, text, len);
    if (w <= 0) return;
    text += w;
    len -= static_cast<size_t>(w);
  }
}

// Decimal text of v into buf (at least 21 bytes).
const char* Number(char* buf, unsigned long long v) {
  char tmp[24];
  int i = 0;
  do {
    // Digits come out last first and are turned round below: 305 is collected as 503. The do loop
    // makes 0 give one digit.
    tmp[i++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (int j = 0; j < i; ++j) buf[j] = tmp[i - 1 - j];
  buf[i] = '\0';
  return buf;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGBUS:
      return "SIGBUS (bus error)";
  }
  return "fatal signal";
}

void WriteReport(const char* reason, const char* detail) {
  CrashState& s = State();
  if (s.reporting.exchange(true)) return;  // abort() after an exception report
  // Install accepts folders of up to 4031 bytes. The fixed parts of the name and two numbers of at
  // most 20 digits add 52, so the unchecked string calls below stay within these arrays.
  char num[24], path[4200], tmp[4210];
  std::strcpy(path, s.dir);
  std::strcat(path, "/crash-");
  std::strcat(path, Number(num, static_cast<unsigned long long>(time(nullptr))));
  std::strcat(path, "-");
  std::strcat(path, Number(num, static_cast<unsigned long long>(getpid())));
  std::strcat(path, ".txt");
  std::strcpy(tmp, path);
  std::strcat(tmp, ".tmp");
  // The report is written under a temporary name and renamed once it is synced and closed, so a
  // .txt file isn't a half-written report. Only the owner can read it.
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  Put(fd, "Sky Rescue crash report\nReason: ");
  Put(fd, reason);
  if (detail) {
    Put(fd, ": ");
    Put(fd, detail);
  }
  Put(fd, "\nTime: ");
  Put(fd, Number(num, static_cast<unsigned long long>(time(nullptr))));
  Put(fd, "\n\nCustom keys:\n");
  Put(fd, s.keys[s.activeKeys.load(std::memory_order_acquire)]);
  Put(fd, "\nLast log lines:\n");
  uint64_t n = s.lineCount.load(std::memory_order_acquire);
  // Runs from the oldest kept line to the newest: after 250 lines i goes from 50 to 249, reading
  // slots 50 to 199 and then 0 to 49.
  for (uint64_t i = n > kLogLines ? n - kLogLines : 0; i < n; ++i) {
    Put(fd, s.lines[i % kLogLines]);
    Put(fd, "\n");
  }
  Put(fd, "\nBacktrace:\n");
#ifdef SR_HAVE_BACKTRACE
  void* frames[64];
  int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
#endif
  fsync(fd);
  close(fd);
  rename(tmp, path);
}

void OnFatalSignal(int sig) {
  WriteReport(SignalName(sig), nullptr);
  // SA_RESETHAND put the default action back: end the process with the same signal.
  raise(sig);
}

void OnTerminate() {
  const char* what = "unknown exception";
  std::string text;
  if (auto e = std::current_exception()) {
    try {
      // Rethrowing is how the exception's type is found out. The message is copied into text,
      // declared outside the try, so that what still points to it when the report is written.
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      text = ex.what();
      what = text.c_str();
    } catch (...) {
    }
  } else {
    what = "std::terminate without an exception";
  }
  WriteReport("uncaught exception", what);
  std::abort();
}

}  // namespace

LocalCrashReporter::~LocalCrashReporter() {
  // Only the reporter that installed the handlers takes them down; destroying another one leaves
  // them alone.
  if (!installed_) return;
  CrashState& s = State();
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &s.previous[i], nullptr);
  std::set_terminate(s.previousTerminate);
  RemoveLogSink(s.sinkId);
  s.installed = false;
}

bool LocalCrashReporter::Install(const std::filesystem::path& dir) {
  CrashState& s = State();
  if (s.installed) {
    LogWarning("A crash reporter is already installed");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string d = std::filesystem::absolute(dir, ec).string();
  // The 64 bytes held back leave room for the file name that WriteReport adds.
  if (d.size() >= sizeof(s.dir) - 64) {
    LogError("Crash report folder path too long: {}", d);
    return false;
  }
  std::strcpy(s.dir, d.c_str());
  s.lineCount = 0;
  // Lines logged before the installation are copied in first, so an early crash still has some
  // history.
  for (const std::string& l : RecentLogLines(kLogLines)) AddLine(l);
  s.sinkId = AddLogSink([](LogLevel, std::string_view m) { AddLine(m); });
  // Loads the unwinder now; the first backtrace() may allocate.
#ifdef SR_HAVE_BACKTRACE
  void* frames[4];
  backtrace(frames, 4);
#endif

#ifndef __EMSCRIPTEN__  // a page has no stack of its own for signals
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof(g_altStack);
  sigaltstack(&ss, nullptr);  // so that a stack overflow can still be reported
#endif
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  // The earlier actions are saved so that the destructor can put them back.
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &s.previous[i]);
  s.previousTerminate = std::set_terminate(OnTerminate);
  // installed_ must be set before the call below, or SetCustomKey would return without rendering
  // the keys gathered so far.
  s.installed = installed_ = true;
  SetCustomKey("", "");  // renders the (possibly empty) key buffer
  return true;
}

void LocalCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  // Keys are kept even before Install, which renders them later. An empty key stores nothing and
  // only renders again.
  if (!key.empty()) keys_[std::string(key)] = std::string(value);
  if (!installed_) return;
  CrashState& s = State();
  int next = 1 - s.activeKeys.load(std::memory_order_relaxed);
  std::string text;
  for (const auto& [k, v] : keys_) text += k + ": " + v + "\n";
  // Text over 8191 bytes is cut at the end; as the map is sorted, the keys last in order are lost
  // first.
  size_t len = std::min(text.size(), kKeyBytes - 1);
  std::memcpy(s.keys[next], text.data(), len);
  s.keys[next][len] = '\0';
  // Published only after the text and its terminator are written; the release pairs with the
  // acquire in WriteReport.
  s.activeKeys.store(next, std::memory_order_release);
}

}  // namespace sr
