/*
 * Serves configuration values as strings from a local file. FetchAndActivate marks the fetch as
 * pending, and a delayed task on the MainQueue then replaces the values, sets the final status and
 * calls back. Lookups try the fetched values before the defaults, while Keys and HasKey see the
 * fetched ones only.
 */
#include "platform/log/log.h"
#include "platform/sdk/json_values.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {

const char* FetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::Idle:
      return "idle";
    case FetchStatus::Pending:
      return "pending";
    case FetchStatus::Succeeded:
      return "succeeded";
    case FetchStatus::Failed:
      return "failed";
    case FetchStatus::TimedOut:
      return "timed out";
  }
  return "unknown";
}

bool RemoteConfig::HasKey(std::string_view key) const {
  for (const std::string& k : Keys())
    if (k == key) return true;
  return false;
}

LocalRemoteConfig::LocalRemoteConfig(MainQueue& queue, std::filesystem::path file,
                                     double fetchDelay, std::filesystem::path defaultsFile)
    : queue_(queue),
      file_(std::move(file)),
      fetchDelay_(fetchDelay),
      defaultsFile_(std::move(defaultsFile)) {}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  // Repeated calls merge: a later default replaces the same key and leaves the others.
  for (const auto& [k, v] : defaults) defaults_[k] = v;
}

void LocalRemoteConfig::FetchAndActivate(std::function<void(FetchStatus)> done) {
  // The values stay untouched until the task runs, so reads during a fetch still see the previous
  // ones.
  status_ = FetchStatus::Pending;
  queue_.PostAfter(fetchDelay_, [this, done] {
    // A broken file of the command line: a failed fetch. Without one, the shipped values;
    // a broken shipped file is logged once and leaves the game's built-in values.
    bool ok = true;
    // A named file is the only source tried, with no fall back to the shipped one. The shipped
    // file is loaded without a success flag, so the status is Succeeded even if it is broken.
    if (!file_.empty()) {
      values_ = detail::LoadStringMap(file_, "Remote configuration", &ok);
    } else if (!defaultsFile_.empty()) {
      values_ = detail::LoadStringMap(defaultsFile_, "Shipped remote settings", nullptr);
    } else {
      values_.clear();
    }
    status_ = ok ? FetchStatus::Succeeded : FetchStatus::Failed;
    if (done) done(status_);
  });
}

std::vector<std::string> LocalRemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

std::string LocalRemoteConfig::GetString(std::string_view key) const {
  // A fetched empty string counts as a value and hides the default.
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

}  // namespace sr
