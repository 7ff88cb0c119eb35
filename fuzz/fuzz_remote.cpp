// Remote settings and A/B files (flat JSON objects of values), and the values they
// carry as the game stores and reads them: every key of the game set from the file and
// read back through its typed reader, whose range checks fall back to the shipped value.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "fuzz_input.h"
#include "platform/fs/fs.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/json_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sr;
  fuzz::QuietLogs();
  static Prefs prefs(fuzz::Folder() / "prefs.json");
  static std::shared_ptr<CustomSQLManager> sql = std::make_shared<CustomSQLManager>(
      fuzz::Folder() / "cache.tmp", CustomSQLManager::ShippedDatabasePath());
  static DbManager db(sql, &prefs);

  // The reader both files go through (--remote-config and --ab-values).
  bool ok = false;
  const auto values =
      detail::LoadStringMap(fuzz::WriteInput("remote.json", data, size), "remote settings", &ok);
  if (!ok && !values.empty()) std::abort();

  for (const RemoteKey& k : AllRemoteKeys()) {
    auto it = values.find(k.name);
    if (!k.row || it == values.end()) continue;
    db.SetRemoteSetting(k, it->second);
    switch (k.format) {
      case RemoteFormat::Decimal:
        if (!std::isfinite(db.GetRemoteDecimal(k))) std::abort();
        break;
      case RemoteFormat::Integer:
        (void)db.GetRemoteInt(k);
        break;
      default:
        (void)db.IsRemoteYes(k);
        (void)db.IsRemoteOne(k);
    }
  }
  // Back to the shipped values for the next input.
  for (const RemoteKey& k : AllRemoteKeys())
    if (k.row) db.SetRemoteSetting(k, k.defaultValue);
  return 0;
}
