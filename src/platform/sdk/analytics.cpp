/*
 * Writes analytics events to a local file, one JSON object per line with a UTC time.
 * LocalAnalytics collects custom dimensions and hands the current set to AnalyticsLog with each
 * event, so a dimension affects only events sent after it was set. LocalAttribution merely
 * remembers and logs a currency code.
 */
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/sdk/local_services.h"
#include "platform/sdk/sdk.h"

namespace sr {
namespace {

std::string UtcTimestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  // Both parts come from the same clock reading, so they can't disagree at a second's edge;
  // 1700000000123 ms leaves 123.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

}  // namespace

void AnalyticsLog::Write(std::string_view name, std::optional<double> value,
                         const std::map<int, std::string>& dimensions) {
  nlohmann::json line;
  line["time"] = UtcTimestamp();
  line["name"] = std::string(name);
  // An event without a value gets an explicit null, so the field is present in each line.
  line["value"] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  if (!dimensions.empty()) {
    nlohmann::json dims = nlohmann::json::object();
    for (const auto& [index, v] : dimensions) dims[std::to_string(index)] = v;
    line["dimensions"] = dims;
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  // Invalid UTF-8 in a name must not throw out of an analytics call.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out.flush();
  // Flushing first brings write errors to light here, and a folder that couldn't be created shows
  // up as a failed open. Only the first failure is logged.
  if (!out && !warned_) {
    warned_ = true;
    LogError("Analytics events cannot be written to {}", file_.string());
  }
}

void LocalAnalytics::DesignEvent(std::string_view name, std::optional<double> value) {
  log_->Write(name, value, dimensions_);
}

void LocalAnalytics::SetCustomDimension(int index, std::string_view value) {
  // Setting an index again replaces its value.
  dimensions_[index] = std::string(value);
}

void LocalAttribution::SetCurrencyCode(std::string_view code) {
  code_ = std::string(code);
  LogDebug("Attribution currency code: {}", code_);
}

}  // namespace sr
