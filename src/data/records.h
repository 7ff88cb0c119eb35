// The record types of the game database, one per table, one field per column.
#pragma once

#include <string>
#include <string_view>

#include "data/db_table.h"

namespace sr {

// A new record type joins the instantiations at the end of db_manager_base.cpp.
struct Level : DbRecord<Level> {
  static constexpr std::string_view kTableName = "Level";
  std::string composition;   // phase names separated by ","
  std::string isNightLevel;  // one integer, or one per pass through the table
  int completionReward = 0;
  std::string type;  // "", "bonus", "special" or "boss"
  bool turboWebAvaliable = false;
  bool keysAvaliable = false;

  template <class V>
  void Columns(V&& v) {
    v("composition", composition);
    v("isNightLevel", isNightLevel);
    v("completionReward", completionReward);
    v("type", type);
    v("turboWebAvaliable", turboWebAvaliable);
    v("keysAvaliable", keysAvaliable);
  }
};

struct DailyChallenge : DbRecord<DailyChallenge> {
  static constexpr std::string_view kTableName = "DailyChallenge";
  int zone = 0;
  std::string levelName;
  std::string description;
  std::string reward;
  std::string rewardDescription;
  bool isCompleted = false;
  bool isLocked = false;
  bool isActiveChallenge = false;
  bool waitingForUnlock = false;
  std::string defaultReward;

  template <class V>
  void Columns(V&& v) {
    v("zone", zone);
    v("levelName", levelName);
    v("description", description);
    v("reward", reward);
    v("rewardDescription", rewardDescription);
    v("isCompleted", isCompleted);
    v("isLocked", isLocked);
    v("isActiveChallenge", isActiveChallenge);
    v("waitingForUnlock", waitingForUnlock);
    v("defaultReward", defaultReward);
  }
};

struct Currency : DbRecord<Currency> {
  static constexpr std::string_view kTableName = "Currency";
  std::string code;
  int amount = 0;

  template <class V>
  void Columns(V&& v) {
    v("code", code);
    v("amount", amount);
  }
};

struct CurrentState : DbRecord<CurrentState> {
  static constexpr std::string_view kTableName = "CurrentState";
  int currentLevel = 0;  // kept for the file format; the level lives in the preferences
  std::string currentSkin;
  std::string currentWebSkin;
  int currentSkinPrice = 0;  // kept for the file format
  int accelerationBonuses = 0;

  template <class V>
  void Columns(V&& v) {
    v("currentLevel", currentLevel);
    v("currentSkin", currentSkin);
    v("currentWebSkin", currentWebSkin);
    v("currentSkinPrice", currentSkinPrice);
    v("accelerationBonuses", accelerationBonuses);
  }
};

struct Prize : DbRecord<Prize> {
  static constexpr std::string_view kTableName = "Prize";
  std::string prizeContent;           // nine entries: coin amounts or "HERO..." skin names
  std::string prizeContentAfterLoop;  // used once the hero skin of prizeContent is owned

  template <class V>
  void Columns(V&& v) {
    v("prizeContent", prizeContent);
    v("prizeContentAfterLoop", prizeContentAfterLoop);
  }
};

struct Skins : DbRecord<Skins> {
  static constexpr std::string_view kTableName = "Skins";
  std::string name;
  int order = 0;
  std::string iconName;
  std::string cocoonMaterial;
  float probability = 0;
  bool unlocked = false;
  bool isChestReward = false;
  std::string rarity;      // "Common", "Rare", "Legendary"
  std::string obtainType;  // "Diamonds", "Video", "Quest", "CustomOrder"
  int viewedVideos = 0;
  int videosToUnlock = 0;
  bool isWeb = false;

  template <class V>
  void Columns(V&& v) {
    v("name", name);
    v("order", order);
    v("iconName", iconName);
    v("cocoonMaterial", cocoonMaterial);
    v("probability", probability);
    v("unlocked", unlocked);
    v("isChestReward", isChestReward);
    v("rarity", rarity);
    v("obtainType", obtainType);
    v("viewedVideos", viewedVideos);
    v("videosToUnlock", videosToUnlock);
    v("isWeb", isWeb);
  }
};

struct PriceBySkinNumber : DbRecord<PriceBySkinNumber> {
  static constexpr std::string_view kTableName = "PriceBySkinNumber";
  int randomSkinPrice = 0;
  int fixedSkinPrice = 0;
  int rewardByVideo = 0;

  template <class V>
  void Columns(V&& v) {
    v("randomSkinPrice", randomSkinPrice);
    v("fixedSkinPrice", fixedSkinPrice);
    v("rewardByVideo", rewardByVideo);
  }
};

struct ProgressionUnlock : DbRecord<ProgressionUnlock> {
  static constexpr std::string_view kTableName = "ProgressionUnlock";
  std::string skin;
  int startLevel = 0;

  template <class V>
  void Columns(V&& v) {
    v("skin", skin);
    v("startLevel", startLevel);
  }
};

struct GameSettings : DbRecord<GameSettings> {
  static constexpr std::string_view kTableName = "GameSettings";
  std::string idName;
  float value = 0;

  template <class V>
  void Columns(V&& v) {
    v("idName", idName);
    v("value", value);
  }
};

struct RSettings : DbRecord<RSettings> {
  static constexpr std::string_view kTableName = "RSettings";
  std::string name;
  std::string value;
  std::string options;  // not stored

  template <class V>
  void Columns(V&& v) {
    v("name", name);
    v("value", value);
  }
};

// The player's own settings row. Every setter saves the row at once; loading
// fills the fields directly and saves nothing.
struct UserSettings : DbRecord<UserSettings> {
  static constexpr std::string_view kTableName = "UserSettings";

  const std::string& language() const { return language_; }
  bool musicMuted() const { return musicMuted_; }
  bool fxMuted() const { return fxMuted_; }
  int sessionNumber() const { return sessionNumber_; }
  bool allowVibration() const { return allowVibration_; }
  // Date-times are stored as ISO-8601 text ("2026-12-23T12:00:00"); empty when unset.
  const std::string& lastLogin() const { return lastLogin_; }
  const std::string& lastLoginQuest() const { return lastLoginQuest_; }
  const std::string& lastGift() const { return lastGift_; }

  void SetLanguage(std::string value) { Change(language_, std::move(value)); }
  void SetMusicMuted(bool value) { Change(musicMuted_, value); }
  void SetFxMuted(bool value) { Change(fxMuted_, value); }
  void SetSessionNumber(int value) { Change(sessionNumber_, value); }
  void SetAllowVibration(bool value) { Change(allowVibration_, value); }
  void SetLastLogin(std::string value) { Change(lastLogin_, std::move(value)); }
  void SetLastLoginQuest(std::string value) { Change(lastLoginQuest_, std::move(value)); }
  void SetLastGift(std::string value) { Change(lastGift_, std::move(value)); }

  // The column of LocalizedText for language(): "es", "en", ..., or "xx" when unknown.
  std::string shortLanguage() const;

  template <class V>
  void Columns(V&& v) {
    v("language", language_);
    v("musicMuted", musicMuted_);
    v("fxMuted", fxMuted_);
    v("sessionNumber", sessionNumber_);
    v("allowVibration", allowVibration_);
    v("lastLogin", lastLogin_);
    v("lastLoginQuest", lastLoginQuest_);
    v("lastGift", lastGift_);
  }

 private:
  template <class F, class X>
  void Change(F& field, X&& value) {
    field = std::forward<X>(value);
    Save();
  }

  std::string language_;
  bool musicMuted_ = false;
  bool fxMuted_ = false;
  int sessionNumber_ = 0;
  bool allowVibration_ = true;
  std::string lastLogin_;
  std::string lastLoginQuest_;
  std::string lastGift_;
};

// Maps a stored language name to its text column (see UserSettings::shortLanguage).
std::string ShortLanguageOf(std::string_view language);

struct LocalizedText : DbRecord<LocalizedText> {
  static constexpr std::string_view kTableName = "LocalizedText";
  std::string key;
  std::string es, en, zhs, fr, de, ja, pt, ru, it, cat, zhh;

  // The text of one language column; nullptr for a code with no column ("xx").
  const std::string* Column(std::string_view code) const;

  template <class V>
  void Columns(V&& v) {
    v("key", key);
    v("es", es);
    v("en", en);
    v("zhs", zhs);
    v("fr", fr);
    v("de", de);
    v("ja", ja);
    v("pt", pt);
    v("ru", ru);
    v("it", it);
    v("cat", cat);
    v("zhh", zhh);
  }
};

}  // namespace sr
