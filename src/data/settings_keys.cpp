#include "data/settings_keys.h"

#include <array>

#include "platform/prefs/prefs.h"

namespace sr {

std::string LevelIndexPatchedKeyName(std::string_view appVersion) {
  return std::string(keys::LevelIndexPatchedPrefix) + std::string(appVersion);
}

namespace {

template <class T>
constexpr KeyInfo Info(const PrefKey<T>& k) {
  return {k.name, KeyStore::Prefs, k.defaultValue};
}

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

std::span<const KeyInfo> AllPrefKeys() {
  return kPrefKeys;
}
std::span<const SettingKey> AllGameSettings() {
  return kGameSettings;
}
std::span<const RemoteKey> AllRemoteKeys() {
  return kRemoteKeys;
}

int Get(const Prefs& prefs, const PrefKey<int>& key) {
  return prefs.GetInt(key.name, key.defaultValue);
}
int Get(const Prefs& prefs, const PrefKey<int>& key, int defaultValue) {
  return prefs.GetInt(key.name, defaultValue);
}
float Get(const Prefs& prefs, const PrefKey<float>& key) {
  return prefs.GetFloat(key.name, key.defaultValue);
}
std::string Get(const Prefs& prefs, const PrefKey<std::string_view>& key) {
  return prefs.GetString(key.name, key.defaultValue);
}
void Set(Prefs& prefs, const PrefKey<int>& key, int value) {
  prefs.SetInt(key.name, value);
}
void Set(Prefs& prefs, const PrefKey<float>& key, float value) {
  prefs.SetFloat(key.name, value);
}
void Set(Prefs& prefs, const PrefKey<std::string_view>& key, std::string_view value) {
  prefs.SetString(key.name, value);
}

}  // namespace sr
