#include "platform/log/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sr {
namespace {

using SinkList = std::vector<std::pair<int, std::shared_ptr<const LogSink>>>;

// Any thread may log. `mutex` guards the state; the sink list is copy-on-write so a
// line only copies one pointer. `dispatch` lets one thread at a time call the sinks
// (they need no locks of their own) and lets RemoveLogSink wait out a call in flight;
// it is recursive so a sink may log or remove itself.
struct LogState {
  std::atomic<LogLevel> print_level = LogLevel::Info;
  std::mutex mutex;
  std::recursive_mutex dispatch;
  std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
  int next_id = 1;
  std::deque<std::string> recent;

  LogState() {
    if (const char* env = std::getenv("SR_LOG_LEVEL")) {
      if (!std::strcmp(env, "debug")) print_level.store(LogLevel::Debug);
      if (!std::strcmp(env, "warning")) print_level.store(LogLevel::Warning);
      if (!std::strcmp(env, "error")) print_level.store(LogLevel::Error);
    }
  }
};

LogState& State() {
  static LogState state;
  return state;
}

bool ContainsSink(const SinkList& list, int id) {
  for (const auto& e : list) {
    if (e.first == id) return true;
  }
  return false;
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
  std::shared_ptr<const SinkList> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.print_level.load(std::memory_order_relaxed)) {
      std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                   message.data());
    }
    s.recent.emplace_back(message);
    if (s.recent.size() > 200) s.recent.pop_front();
    sinks = s.sinks;
  }
  if (sinks->empty()) return;
  std::lock_guard lock(s.dispatch);
  for (const auto& [id, sink] : *sinks) {
    // Skip one removed by an earlier sink of this line.
    bool live;
    {
      std::lock_guard l(s.mutex);
      live = s.sinks == sinks || ContainsSink(*s.sinks, id);
    }
    if (live) (*sink)(level, message);
  }
}

void SetLogPrintLevel(LogLevel level) {
  State().print_level.store(level);
}
LogLevel LogPrintLevel() {
  return State().print_level.load();
}

std::vector<std::string> RecentLogLines(size_t max_lines) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const auto& r = s.recent;
  size_t start = r.size() > max_lines ? r.size() - max_lines : 0;
  return {r.begin() + static_cast<std::ptrdiff_t>(start), r.end()};
}

int AddLogSink(LogSink sink) {
  LogState& s = State();
  auto shared = std::make_shared<const LogSink>(std::move(sink));
  std::lock_guard lock(s.mutex);
  int id = s.next_id++;
  auto next = std::make_shared<SinkList>(*s.sinks);
  next->emplace_back(id, std::move(shared));
  s.sinks = std::move(next);
  return id;
}

void RemoveLogSink(int id) {
  LogState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!ContainsSink(*s.sinks, id)) return;
    auto next = std::make_shared<SinkList>(*s.sinks);
    std::erase_if(*next, [id](const auto& e) { return e.first == id; });
    s.sinks = std::move(next);
  }
  // Waits until no other thread is inside a sink, so the caller may free what the
  // removed sink used.
  std::lock_guard wait(s.dispatch);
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
