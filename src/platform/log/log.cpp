#include "platform/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

namespace sr {
namespace {

struct LogState {
  LogLevel print_level = LogLevel::Info;
  std::map<int, LogSink> sinks;
  int next_id = 1;
  std::deque<std::string> recent;

  LogState() {
    if (const char* env = std::getenv("SR_LOG_LEVEL")) {
      if (!std::strcmp(env, "debug")) print_level = LogLevel::Debug;
      if (!std::strcmp(env, "warning")) print_level = LogLevel::Warning;
      if (!std::strcmp(env, "error")) print_level = LogLevel::Error;
    }
  }
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "[debug] ";
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level >= s.print_level) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
  }
  s.recent.emplace_back(message);
  if (s.recent.size() > 200) s.recent.pop_front();
  // Copy: a sink may remove itself.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, message);
}

void SetLogPrintLevel(LogLevel level) {
  State().print_level = level;
}
LogLevel LogPrintLevel() {
  return State().print_level;
}

std::vector<std::string> RecentLogLines(size_t max_lines) {
  const auto& r = State().recent;
  size_t start = r.size() > max_lines ? r.size() - max_lines : 0;
  return {r.begin() + static_cast<std::ptrdiff_t>(start), r.end()};
}

int AddLogSink(LogSink sink) {
  LogState& s = State();
  int id = s.next_id++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveLogSink(int id) {
  State().sinks.erase(id);
}

LogCapture::LogCapture()
    : id_(AddLogSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {}

LogCapture::~LogCapture() {
  RemoveLogSink(id_);
}

bool LogCapture::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  for (const auto& l : lines_) {
    if (l.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace sr
