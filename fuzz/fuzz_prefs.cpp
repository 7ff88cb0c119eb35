// Preference files: any content loads (or is moved aside) without harm, and what loaded
// is written back into a file that loads the same.
#include <cstdlib>
#include <filesystem>

#include "data/data.h"
#include "data/settings_keys.h"
#include "fuzz_input.h"
#include "platform/prefs/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietLogs();
  const auto file = fuzz::WriteInput("prefs.json", data, size);
  std::error_code ec;
  std::filesystem::remove(fuzz::Folder() / "prefs.json.corrupt", ec);
  Prefs p(file);
  // Every key of the game read through its typed accessor (range checks included).
  for (const auto& k : AllPrefKeys()) {
    (void)p.GetInt(k.name);
    (void)p.GetFloat(k.name);
    (void)p.GetString(k.name);
  }
  (void)Get(p, keys::CurrentLevel);
  (void)Get(p, keys::CurrentFakeLevel);
  (void)Get(p, keys::PowerRemainingTime);
  p.SetString("fuzz", std::string(reinterpret_cast<const char*>(data), size));
  Prefs q(file);
  if (q.size() != p.size()) std::abort();
  if (q.GetString("fuzz") != p.GetString("fuzz")) {
    // Invalid UTF-8 is replaced when written; anything else must come back as it was.
    bool ascii = true;
    for (size_t i = 0; i < size; ++i) ascii = ascii && data[i] < 0x80;
    if (ascii) std::abort();
  }
  return 0;
}
