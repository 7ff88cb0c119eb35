// The kinds of persisted keys, the bounds of stored numbers and typed access to the
// preference store. The keys themselves are in data/settings_keys.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sr {

class Prefs;

// Bounds of the numbers a save, a replay or a command line may hold: far from the ends
// of a 32-bit int, so no sum of credits and no count of levels can wrap.
inline constexpr int kMaxCoins = 1'000'000'000;
inline constexpr int kMaxLevelCounter = 1'000'000;

enum class KeyStore { Prefs, GameSettings, RSettings, RemoteOnly };

template <class T>
struct PrefKey {
  std::string_view name;
  T defaultValue;
  // The values a save may hold (numbers only): others are refused when read or written.
  double lo = -3.4e38, hi = 3.4e38;
};

// A "GameSettings" row: a named number (switches are 1 on, 0 off).
struct SettingKey {
  std::string_view idName;
  float defaultValue;  // the shipped value
};

enum class RemoteFormat { Decimal, YesSwitch, OneSwitch, Integer, IntegerList, Json };

// An "RSettings" row (or, with row = false, a key read from the remote service only).
struct RemoteKey {
  std::string_view name;
  std::string_view defaultValue;  // the shipped value
  RemoteFormat format;
  bool refreshed;  // overwritten from the remote service at start-up
  bool row = true;
  // The values the game takes (numbers only); a stored value outside is refused.
  double lo = -3.4e38, hi = 3.4e38;
};

// "LevelIndexPatchedV" + application version: a string key whose default is
// keys::LevelIndexPatchedDefault ("No").
std::string LevelIndexPatchedKeyName(std::string_view appVersion);

// One line of the key table, for listings, checks and the documentation.
struct KeyInfo {
  std::string_view name;
  KeyStore store;
  std::variant<int, float, std::string_view> defaultValue;
};
std::span<const KeyInfo> AllPrefKeys();
std::span<const SettingKey> AllGameSettings();
std::span<const RemoteKey> AllRemoteKeys();  // rows and remote-only keys

// Typed access to the preference store through the table above.
int Get(const Prefs& prefs, const PrefKey<int>& key);
int Get(const Prefs& prefs, const PrefKey<int>& key, int defaultValue);
float Get(const Prefs& prefs, const PrefKey<float>& key);
std::string Get(const Prefs& prefs, const PrefKey<std::string_view>& key);
void Set(Prefs& prefs, const PrefKey<int>& key, int value);
void Set(Prefs& prefs, const PrefKey<float>& key, float value);
void Set(Prefs& prefs, const PrefKey<std::string_view>& key, std::string_view value);

}  // namespace sr
