/*
 * Loads a JSON object from a file into a sorted map of strings, reporting trouble through the log
 * and a flag.
 */
#include "platform/sdk/json_values.h"

#include <nlohmann/json.hpp>

#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr::detail {

std::map<std::string, std::string, std::less<>> LoadStringMap(const std::filesystem::path& file,
                                                              const char* what, bool* ok) {
  std::map<std::string, std::string, std::less<>> out;
  if (ok) *ok = false;
  auto text = fs::ReadFile(file);
  if (!text) {
    LogError("{} file {} cannot be read; using no values", what, file.string());
    return out;
  }
  // The false turns parse exceptions off; bad text gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    LogError("{} file {} is not a JSON object; using no values", what, file.string());
    return out;
  }
  for (auto& [key, value] : j.items()) {
    // dump() would keep a string's quotes, so strings are taken directly; 5 becomes "5".
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  if (ok) *ok = true;
  return out;
}

}  // namespace sr::detail
