// Plain debug log lines with levels. Tests capture them through LogCapture.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Writes one line (to stderr unless muted) and hands it to every sink.
void Log(LogLevel level, std::string_view message);

template <typename... Args>
void LogDebug(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(fmt::format_string<Args...> f, Args&&... args) {
  Log(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lines below this level are not printed (they still reach sinks). Default: Info,
// or the value of SR_LOG_LEVEL (debug, info, warning, error).
void SetLogPrintLevel(LogLevel level);
LogLevel LogPrintLevel();

// The last lines logged, oldest first (the crash reporter keeps 200).
std::vector<std::string> RecentLogLines(size_t max_lines = 200);

using LogSink = std::function<void(LogLevel, std::string_view)>;
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

// Collects every line logged while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace sr
