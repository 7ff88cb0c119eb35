#include "platform/log/log.h"
#include "platform/sdk/json_values.h"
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
                                     double fetchDelay)
    : queue_(queue), file_(std::move(file)), fetchDelay_(fetchDelay) {}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  for (const auto& [k, v] : defaults) defaults_[k] = v;
}

void LocalRemoteConfig::FetchAndActivate(std::function<void(FetchStatus)> done) {
  status_ = FetchStatus::Pending;
  queue_.PostAfter(fetchDelay_, [this, done] {
    // No file: a fetch that succeeds with nothing in it. A broken file: a failed fetch.
    bool ok = true;
    values_ = file_.empty() ? decltype(values_){}
                            : detail::LoadStringMap(file_, "Remote configuration", &ok);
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
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

}  // namespace sr
