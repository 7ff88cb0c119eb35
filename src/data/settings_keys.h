// Every persisted key of the game, with its store, type and default. Code reads
// and writes keys through these constants only; no other file spells a key.
// Included only where a key is read or written, so adding one rebuilds just those files.
#pragma once

#include "data/key_types.h"

namespace sr {

namespace keys {

// Preference store.
inline constexpr PrefKey<int> CurrentLevel{"Current Level", 0, 0, kMaxLevelCounter};
// The dev panel's LevelText prints this value after "L_" and CurrentLevel after "_R_": completed
// levels and level-table index. They are separate counters and can differ, so neither may stand in
// for the other.
inline constexpr PrefKey<int> CurrentFakeLevel{"Current Fake Level", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> RealLevel{"Real Level", 0, 0, kMaxLevelCounter};
// Only the start of a key name, hence a plain string and not a PrefKey. Its default has to be a
// separate constant, since no typed key carries it.
inline constexpr std::string_view LevelIndexPatchedPrefix = "LevelIndexPatchedV";
inline constexpr std::string_view LevelIndexPatchedDefault = "No";
// ExcludeLevelsRemote uses the same text for the remote configuration. This one names the
// preference entry, so the two hold separate values.
inline constexpr PrefKey<std::string_view> ExcludeLevels{"Exclude_levels", ""};
// A flag held as text, starting at "No". Other flags, such as TurboWebEnabled, are ints bounded by
// 0 and 1, so a test written for one kind does not fit the other.
inline constexpr PrefKey<std::string_view> IsUpdatedUser{"IsUpdatedUser", "No"};
inline constexpr PrefKey<int> LastBundle{"LastBundle", 0};
inline constexpr PrefKey<int> LastLevelConfig{"LastLevelConfig", 0};
inline constexpr PrefKey<int> TurboWebEnabled{"TurboWebEnabled", 0, 0, 1};
inline constexpr PrefKey<int> CurrentKeys{"CurrentKeys", 3, 0, 1000};
inline constexpr PrefKey<int> ChestIndex{"ChestIndex", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<int> CurrentDailyIndex{"CurrentDailyIndex", 0, 0, kMaxLevelCounter};
inline constexpr PrefKey<std::string_view> LastCompletedChallengeTime{"LastCompletedChallengeTime",
                                                                      ""};
// The quoted text is the stored name. Respelling it would leave existing values behind under the
// old name, while the constant's C++ name can change freely.
inline constexpr PrefKey<std::string_view> AllChalengesCompleted{"AllChalengesCompleted", "No"};
inline constexpr PrefKey<std::string_view> MapChecked{"MapChecked", "No"};
inline constexpr PrefKey<int> NewHeroSkinAvailable{"NewHeroSkinAvailable", 0, 0, 1};
inline constexpr PrefKey<int> NewWebSkinAvailable{"NewWebSkinAvailable", 0, 0, 1};
inline constexpr PrefKey<std::string_view> NewHeroSkin{"NewHeroSkin", ""};
inline constexpr PrefKey<std::string_view> NewWebSkin{"NewWebSkin", ""};
// -1 is both the default and the lower bound. With the bound of 0 that the other level counters
// have, the default would lie outside its own range.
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
// Remote defaults are text in the form their RemoteFormat names: "YES" or "NO" for YesSwitch, "0"
// for OneSwitch, "0.7" for Decimal. A default in another form would not match its own format.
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
// A divisor must not reach 0, so its range starts at 0.01; the two multipliers above may be 0.
inline constexpr RemoteKey FallingCoinsDivisor{
    "Falling_Coins_Divisor", "2", RemoteFormat::Decimal, false, true, 0.01, 1000000};
inline constexpr RemoteKey InterstitialsLevelEnd1{"InterstitialsLevelEnd_1", "0",
                                                  RemoteFormat::OneSwitch, true};
inline constexpr RemoteKey RVResultsButonType{"RV_Results_ButonType", "0", RemoteFormat::OneSwitch,
                                              true};

// Remote-configuration keys with no row.
inline constexpr RemoteKey MetaFeatures{
    "MetaFeatures", "0", RemoteFormat::Integer, true, false, 0, 3};
// The fifth argument is false throughout this group, which has no "RSettings" row, and true where
// the keys above spell it out.
inline constexpr RemoteKey NewFeatures{
    "NewFeatures", "0", RemoteFormat::Integer, true, false, 0, 3};
// A different remote name from NewFeatures: "New_Features" has an underscore. Its default of -1
// comes without a range and would fall outside the 0 to 3 of NewFeatures.
inline constexpr RemoteKey NewFeaturesDefault{"New_Features", "-1", RemoteFormat::Integer, true,
                                              false};
inline constexpr RemoteKey LevelConfig{
    "Level_config", "0", RemoteFormat::Integer, true, false, 0, 1000};
inline constexpr RemoteKey OverrideLevels{"Override_Levels", "", RemoteFormat::Json, true, false};
inline constexpr RemoteKey ExcludeLevelsRemote{"Exclude_levels", "", RemoteFormat::IntegerList,
                                               true, false};

}  // namespace keys

}  // namespace sr
