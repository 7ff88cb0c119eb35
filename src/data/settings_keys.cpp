/*
 * Lists the known keys in three constant tables and gives typed, range-checked access to the
 * preference store. A numeric read goes through Checked, which swaps an out-of-range value for the
 * fallback, and a numeric write goes through Storable, which drops it. Strings pass both ways
 * unchecked. The tables serve listings only: Get and Set work from the key they are given and do
 * not look it up.
 */
#include "data/settings_keys.h"

#include <set>

#include "platform/log/log.h"

#include <array>

#include "platform/prefs/prefs.h"

namespace sr {

std::string LevelIndexPatchedKeyName(std::string_view appVersion) {
  return std::string(keys::LevelIndexPatchedPrefix) + std::string(appVersion);
}

namespace {

// Keeps name and default but drops the range, so a KeyInfo cannot be used to check a value.
template <class T>
constexpr KeyInfo Info(const PrefKey<T>& k) {
  return {k.name, KeyStore::Prefs, k.defaultValue};
}

// The patched-level entry is written by hand because its full name ends in the application
// version, known only at run time; the table holds just the prefix.
constexpr auto kPrefKeys = std::to_array<KeyInfo>({
    Info(keys::CurrentLevel),
    Info(keys::CurrentFakeLevel),
    Info(keys::RealLevel),
    {keys::LevelIndexPatchedPrefix, KeyStore::Prefs, keys::LevelIndexPatchedDefault},
    Info(keys::ExcludeLevels),
    Info(keys::IsUpdatedUser),
    Info(keys::LastBundle),
    Info(keys::LastLevelConfig),
    Info(keys::TurboWebEnabled),
    Info(keys::CurrentKeys),
    Info(keys::ChestIndex),
    Info(keys::CurrentDailyIndex),
    Info(keys::LastCompletedChallengeTime),
    Info(keys::AllChalengesCompleted),
    Info(keys::MapChecked),
    Info(keys::NewHeroSkinAvailable),
    Info(keys::NewWebSkinAvailable),
    Info(keys::NewHeroSkin),
    Info(keys::NewWebSkin),
    Info(keys::LastLevel),
    Info(keys::AnalyticsBugFixed),
    Info(keys::PowerRemainingTime),
    Info(keys::IsAppRated),
    Info(keys::LastLevelRated),
    Info(keys::RatingAppeared),
    Info(keys::RemindRating),
    Info(keys::TimesRatingTry),
    Info(keys::RatingOldUser),
    Info(keys::RatingOldUserLevel),
});

constexpr auto kGameSettings = std::to_array<SettingKey>({
    keys::AllowSound,
    keys::AllowVibration,
    keys::DatabaseVersion,
});

constexpr auto kRemoteKeys = std::to_array<RemoteKey>({
    keys::TimeScale,
    keys::AllowRewardedVideos,
    keys::PremiumSkipLevel,
    keys::TimeBeforeContinue,
    keys::DelayAfterClaimBonus,
    keys::ChallengeStartLevel,
    keys::CrosspromoEnabled,
    keys::LoopItems,
    keys::LoopBombs,
    keys::LoopCandies,
    keys::LoopKeys,
    keys::BossCoinsMultiplier,
    keys::CandyCoinsMultiplier,
    keys::FallingCoinsDivisor,
    keys::InterstitialsLevelEnd1,
    keys::RVResultsButonType,
    keys::MetaFeatures,
    keys::NewFeatures,
    keys::NewFeaturesDefault,
    keys::LevelConfig,
    keys::OverrideLevels,
    keys::ExcludeLevelsRemote,
});

}  // namespace

// The spans view constant arrays with static lifetime, so they stay valid for the whole run.
std::span<const KeyInfo> AllPrefKeys() {
  return kPrefKeys;
}
std::span<const SettingKey> AllGameSettings() {
  return kGameSettings;
}
std::span<const RemoteKey> AllRemoteKeys() {
  return kRemoteKeys;
}

namespace {

// A stored number outside its key's range is refused: read as the default (said once per
// key), never written.
template <class T>
T Checked(const PrefKey<T>& key, T value, T fallback) {
  // Both bounds are included. NaN fails both comparisons and is therefore refused too.
  if (value >= key.lo && value <= key.hi) return value;
  // Each T has its own set, so int and float keys are remembered separately.
  static std::set<std::string, std::less<>> told;
  if (told.emplace(key.name).second) {
    LogError("Preference \"{}\" holds {}, outside {}..{}; reading {}", key.name, value, key.lo,
             key.hi, fallback);
  }
  return fallback;
}
template <class T>
bool Storable(const PrefKey<T>& key, T value) {
  // With a range of 0 to 10, 10 is saved while 11 is logged and the stored value stays as it was.
  // Unlike in Checked, each refusal is logged.
  if (value >= key.lo && value <= key.hi) return true;
  LogError("Preference \"{}\" not saved: {} is outside {}..{}", key.name, value, key.lo, key.hi);
  return false;
}

}  // namespace

int Get(const Prefs& prefs, const PrefKey<int>& key) {
  return Checked(key, prefs.GetInt(key.name, key.defaultValue), key.defaultValue);
}
// The caller's default stands in for the key's own throughout, also when the stored number is
// refused. It is returned without a range check of its own.
int Get(const Prefs& prefs, const PrefKey<int>& key, int defaultValue) {
  return Checked(key, prefs.GetInt(key.name, defaultValue), defaultValue);
}
float Get(const Prefs& prefs, const PrefKey<float>& key) {
  return Checked(key, prefs.GetFloat(key.name, key.defaultValue), key.defaultValue);
}
std::string Get(const Prefs& prefs, const PrefKey<std::string_view>& key) {
  return prefs.GetString(key.name, key.defaultValue);
}
// A refused value shows only in the log; the caller gets no result to test.
void Set(Prefs& prefs, const PrefKey<int>& key, int value) {
  if (Storable(key, value)) prefs.SetInt(key.name, value);
}
void Set(Prefs& prefs, const PrefKey<float>& key, float value) {
  if (Storable(key, value)) prefs.SetFloat(key.name, value);
}
void Set(Prefs& prefs, const PrefKey<std::string_view>& key, std::string_view value) {
  prefs.SetString(key.name, value);
}

}  // namespace sr
