// Every persisted key of the game, with its store, type and default. Code reads
// and writes keys through these constants only; no other file spells a key.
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

namespace keys {

// Preference store.
inline constexpr PrefKey<int> CurrentLevel{"Current Level", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> CurrentFakeLevel{"Current Fake Level", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> RealLevel{"Real Level", 0, 0, kMaxLevelCounter};
inline constexpr std::string_view LevelIndexPatchedPrefix = "LevelIndexPatchedV";
inline constexpr std::string_view LevelIndexPatchedDefault = "No";
inline constexpr PrefKey<std::string_view> ExcludeLevels{"Exclude_levels", ""};
inline constexpr PrefKey<std::string_view> IsUpdatedUser{"IsUpdatedUser", "No"};
inline constexpr PrefKey<int> LastBundle{"LastBundle", 0};
inline constexpr PrefKey<int> LastLevelConfig{"LastLevelConfig", 0};
inline constexpr PrefKey<int> TurboWebEnabled{"TurboWebEnabled", 0, 0, 1};
inline constexpr PrefKey<int> CurrentKeys{"CurrentKeys", 3, 0, 1000};
inline constexpr PrefKey<int> ChestIndex{"ChestIndex", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> CurrentDailyIndex{"CurrentDailyIndex", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<std::string_view> LastCompletedChallengeTime{"LastCompletedChallengeTime",
                                                                      ""};
inline constexpr PrefKey<std::string_view> AllChalengesCompleted{"AllChalengesCompleted", "No"};
inline constexpr PrefKey<std::string_view> MapChecked{"MapChecked", "No"};
inline constexpr PrefKey<int> NewHeroSkinAvailable{"NewHeroSkinAvailable", 0, 0, 1};
inline constexpr PrefKey<int> NewWebSkinAvailable{"NewWebSkinAvailable", 0, 0, 1};
inline constexpr PrefKey<std::string_view> NewHeroSkin{"NewHeroSkin", ""};
inline constexpr PrefKey<std::string_view> NewWebSkin{"NewWebSkin", ""};
inline constexpr PrefKey<int> LastLevel{"LastLevel", -1, -1, kMaxLevelCounter};
inline constexpr PrefKey<std::string_view> AnalyticsBugFixed{"AnalyticsBugFixed", "No"};
inline constexpr PrefKey<float> PowerRemainingTime{"PowerRemainingTime", 0.0f, 0.0f, 86400.0f};
inline constexpr PrefKey<int> IsAppRated{"isAppRated", 0, 0, 1};
inline constexpr PrefKey<int> LastLevelRated{"lastLevelRated", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> RatingAppeared{"ratingAppeared", 0, 0, 1};
// The real default is the rating prompt's scene setting; readers pass it.
inline constexpr PrefKey<int> RemindRating{"remindRating", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> TimesRatingTry{"timesRatingTry", 0, 0, kMaxLevelCounter};
// The rating prompt's late-player detection: 1 once seen, and the level count it was seen at.
inline constexpr PrefKey<int> RatingOldUser{"ratingOldUser", 0};
inline constexpr PrefKey<int> RatingOldUserLevel{"ratingOldUserLevel", 0};

// "GameSettings" rows.
inline constexpr SettingKey AllowSound{"AllowSound", 1.0f};
inline constexpr SettingKey AllowVibration{"AllowVibration", 1.0f};
inline constexpr SettingKey DatabaseVersion{"DatabaseVersion", 14.0f};

// "RSettings" rows.
inline constexpr RemoteKey TimeScale{"Time_Scale", "0.7", RemoteFormat::Decimal, false, true,
                                     0.01,         10};
inline constexpr RemoteKey AllowRewardedVideos{"Allow_Rewarded_Videos", "YES",
                                               RemoteFormat::YesSwitch, true};
inline constexpr RemoteKey PremiumSkipLevel{"Premium_Skip_Level", "NO", RemoteFormat::YesSwitch,
                                            true};
inline constexpr RemoteKey TimeBeforeContinue{
    "Time_Before_Continue", "1.5", RemoteFormat::Decimal, true, true, 0, 60};
inline constexpr RemoteKey DelayAfterClaimBonus{
    "Delay_After_Claim_Bonus", "0.5", RemoteFormat::Decimal, true, true, 0, 60};
inline constexpr RemoteKey ChallengeStartLevel{
    "Challenge_Start_Level", "5", RemoteFormat::Integer, true, true, 0, kMaxLevelCounter};
inline constexpr RemoteKey CrosspromoEnabled{"Crosspromo_Enabled", "0", RemoteFormat::OneSwitch,
                                             true};
inline constexpr RemoteKey LoopItems{"Loop_Items", "10,20,30", RemoteFormat::IntegerList, true};
inline constexpr RemoteKey LoopBombs{"Loop_Bombs", "15,30,45", RemoteFormat::IntegerList, true};
inline constexpr RemoteKey LoopCandies{"Loop_Candies", "4", RemoteFormat::Integer, true, true, 1,
                                       10000};
inline constexpr RemoteKey LoopKeys{"Loop_Keys", "3", RemoteFormat::Integer, false, true, 1, 10000};
inline constexpr RemoteKey BossCoinsMultiplier{
    "Boss_Coins_Multiplier", "3", RemoteFormat::Decimal, false, true, 0, 1000};
inline constexpr RemoteKey CandyCoinsMultiplier{
    "Candy_Coins_Multiplier", "2", RemoteFormat::Decimal, false, true, 0, 1000};
inline constexpr RemoteKey FallingCoinsDivisor{
    "Falling_Coins_Divisor", "2", RemoteFormat::Decimal, false, true, 0.01, 1000000};
inline constexpr RemoteKey InterstitialsLevelEnd1{"InterstitialsLevelEnd_1", "0",
                                                  RemoteFormat::OneSwitch, true};
inline constexpr RemoteKey RVResultsButonType{"RV_Results_ButonType", "0", RemoteFormat::OneSwitch,
                                              true};

// Remote-configuration keys with no row.
inline constexpr RemoteKey MetaFeatures{
    "MetaFeatures", "0", RemoteFormat::Integer, true, false, 0, 3};
inline constexpr RemoteKey NewFeatures{
    "NewFeatures", "0", RemoteFormat::Integer, true, false, 0, 3};
inline constexpr RemoteKey NewFeaturesDefault{"New_Features", "-1", RemoteFormat::Integer, true,
                                              false};
inline constexpr RemoteKey LevelConfig{
    "Level_config", "0", RemoteFormat::Integer, true, false, 0, 1000};
inline constexpr RemoteKey OverrideLevels{"Override_Levels", "", RemoteFormat::Json, true, false};
inline constexpr RemoteKey ExcludeLevelsRemote{"Exclude_levels", "", RemoteFormat::IntegerList,
                                               true, false};

}  // namespace keys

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
