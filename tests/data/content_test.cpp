// Checks of the shipped database: what the code relies on must be in it.
#include <set>

#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "db_fixture.h"

namespace sr {
namespace {

using DataContent = testing::DbFixture;

// Compares names as whole sets in both directions: a row without a key fails just as a key without
// a row does. The values are then checked key by key against the defaults in the code.
TEST_F(DataContent, EveryKeyOfTheTableHasItsShippedRow) {
  auto db = NewDb();
  std::set<std::string> settingNames;
  for (const auto& [name, row] : db->gameSettings()) settingNames.insert(name);
  std::set<std::string> expectedSettings;
  for (const auto& k : AllGameSettings()) {
    expectedSettings.emplace(k.idName);
    EXPECT_FLOAT_EQ(db->GetSetting(k), k.defaultValue) << k.idName;
  }
  EXPECT_EQ(settingNames, expectedSettings);

  std::set<std::string> remoteNames, expectedRemote;
  // The insert reports false for a name already seen, so a duplicate remote row fails here; the
  // set comparison further down could not show it.
  for (const auto& r : db->remoteSettings()) EXPECT_TRUE(remoteNames.insert(r.name).second);
  for (const auto& k : AllRemoteKeys()) {
    // Keys that are marked as having no row are left out of the expected set, so finding one in
    // the table makes the comparison of names fail.
    if (!k.row) continue;
    expectedRemote.emplace(k.name);
    EXPECT_EQ(db->GetRemoteSetting(k), k.defaultValue) << k.name;
    switch (k.format) {
      case RemoteFormat::Decimal:
        EXPECT_TRUE(ParseDecimal(k.defaultValue)) << k.name;
        break;
      case RemoteFormat::Integer:
        EXPECT_TRUE(ParseInt(k.defaultValue)) << k.name;
        break;
      case RemoteFormat::IntegerList:
        // Every part between commas must parse on its own, so a stray comma that leaves an empty
        // part is meant to be caught too.
        for (const auto& part : Split(k.defaultValue, ',')) EXPECT_TRUE(ParseInt(part)) << k.name;
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(remoteNames, expectedRemote);
  EXPECT_EQ(DbManager::ApplicationVersion(), FormatDecimal(keys::DatabaseVersion.defaultValue));
  EXPECT_GE(keys::DatabaseVersion.defaultValue, db->minVersionToResetDB);
}

TEST_F(DataContent, EveryTextIsTranslatedIntoElevenLanguages) {
  auto db = NewDb();
  ASSERT_FALSE(db->texts().empty());
  const char* codes[] = {"es", "zhs", "fr", "de", "ja", "pt", "ru", "it", "cat", "zhh"};
  int copies = 0, total = 0;
  for (const auto& t : db->texts()) {
    EXPECT_FALSE(t.en.empty()) << t.key;
    for (const char* code : codes) {
      const std::string* text = t.Column(code);
      // This has to stop the test, because the pointer is dereferenced on the next line.
      ASSERT_NE(text, nullptr);
      EXPECT_FALSE(text->empty()) << t.key << " " << code;
      // Placeholders must survive translation.
      for (const char* ph : {"{0}", "{1}"}) {
        // Both sides must agree on whether the placeholder is absent, so one that a translation
        // adds fails as well as one it loses.
        EXPECT_EQ(t.en.find(ph) == std::string::npos, text->find(ph) == std::string::npos)
            << t.key << " " << code;
      }
      copies += *text == t.en;
      ++total;
    }
  }
  // Fewer than one in ten translations may equal the English text. With 100 texts there are 1000
  // comparisons, so at most 99 copies pass.
  EXPECT_LT(copies * 10, total);  // a few words are the same in some languages, no more
  for (const char* key :
       {"SHOP_VIDEOS_LEFT", "SKIN_RARITY_COMMON", "SKIN_RARITY_RARE", "SKIN_RARITY_LEGENDARY"}) {
    EXPECT_NE(db->GetTextByKey(key), nullptr) << key;
  }
}

TEST_F(DataContent, TablesHoldWhatTheGameIndexes) {
  auto db = NewDb();
  // Levels and challenges: ids 1..N without gaps.
  int expected = 1;
  for (const auto& [id, level] : db->levels()) {
    EXPECT_EQ(id, expected++);
    for (const auto& phase : Split(level.composition, ',')) EXPECT_FALSE(phase.empty());
    for (const auto& night : Split(level.isNightLevel, ',')) EXPECT_TRUE(ParseInt(night));
  }
  EXPECT_GE(db->levels().size(), 5u);

  // Challenges are grouped by zone in id order, and the sorted map lets the zones be counted up
  // from 0. Each zone holds three challenges with only the first unlocked, and only zone 0 is
  // active. The stored pointers refer to the manager's own records, so that table must not change
  // while they are used.
  std::map<int, std::vector<const DailyChallenge*>> zones;
  expected = 1;
  for (const auto& c : db->dailyChallenges()) {
    EXPECT_EQ(c.id, expected++);
    zones[c.zone].push_back(&c);
  }
  int zone = 0;
  for (const auto& [z, list] : zones) {
    EXPECT_EQ(z, zone++);
    // The list is indexed up to 2 below, so a wrong size must end the test here.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[0]->isLocked);
    EXPECT_TRUE(list[1]->isLocked && list[2]->isLocked);
    for (auto* c : list) EXPECT_EQ(c->isActiveChallenge, z == 0);
  }

  std::set<std::string> webSkins, heroSkins;
  int ownedWeb = 0, ownedHero = 0;
  for (const auto& s : db->skins()) {
    (s.isWeb ? webSkins : heroSkins).insert(s.name);
    (s.isWeb ? ownedWeb : ownedHero) += s.unlocked;
    EXPECT_TRUE(s.rarity == "Common" || s.rarity == "Rare" || s.rarity == "Legendary") << s.name;
    EXPECT_TRUE(s.obtainType == "Diamonds" || s.obtainType == "Video" || s.obtainType == "Quest")
        << s.name;
    EXPECT_FALSE(s.iconName.empty());
    EXPECT_FALSE(s.cocoonMaterial.empty());
    if (s.obtainType == "Video") {
      EXPECT_GT(s.videosToUnlock, 0) << s.name;
    }
  }
  EXPECT_GE(webSkins.size(), 8u);
  EXPECT_GE(heroSkins.size(), 8u);
  // A new player owns exactly one web skin and one hero skin.
  EXPECT_EQ(ownedWeb, 1);
  EXPECT_EQ(ownedHero, 1);
  // There is one price row for each web skin, since prices are looked up by how many of them are
  // owned.
  EXPECT_EQ(db->pricesBySkinNumber().size(), webSkins.size());
  EXPECT_TRUE(webSkins.count(db->currentState().currentWebSkin));
  EXPECT_TRUE(heroSkins.count(db->currentState().currentSkin));

  for (const auto& p : db->progressionUnlock()) EXPECT_TRUE(heroSkins.count(p.skin)) << p.skin;
  ASSERT_FALSE(db->prizes().empty());
  for (const auto& p : db->prizes()) {
    // Both the first round of prizes and the one used after the loop need nine entries, each
    // either a whole number or the name of an existing hero skin.
    for (const auto* list : {&p.prizeContent, &p.prizeContentAfterLoop}) {
      auto entries = Split(*list, ',');
      EXPECT_EQ(entries.size(), 9u) << *list;
      for (const auto& e : entries) {
        EXPECT_TRUE(ParseInt(e) || heroSkins.count(e)) << e;
      }
    }
  }
  for (const auto& c : db->dailyChallenges()) {
    auto entries = Split(c.reward, ',');
    EXPECT_TRUE(ParseInt(entries.back())) << c.reward;  // a list always ends with coins
    EXPECT_TRUE(ParseInt(c.defaultReward));
  }
  EXPECT_EQ(db->currencies().size(), 1u);
  EXPECT_EQ(db->GetTable<CurrentState>()->size(), 1u);
  EXPECT_EQ(db->GetTable<UserSettings>()->size(), 1u);
}

TEST_F(DataContent, KeyTableSpellsEveryPreferenceOnce) {
  std::set<std::string_view> names;
  for (const auto& k : AllPrefKeys()) EXPECT_TRUE(names.insert(k.name).second) << k.name;
  EXPECT_EQ(LevelIndexPatchedKeyName("14"), "LevelIndexPatchedV14");
  // The preference file is new, so nothing is stored yet: LastLevel reads as -1, and a fallback
  // passed as the third argument is returned as given.
  EXPECT_EQ(Get(*prefs, keys::LastLevel), -1);
  EXPECT_EQ(Get(*prefs, keys::RemindRating, 4), 4);
  Set(*prefs, keys::NewHeroSkin, "HERO_Ninja");
  // Reading by the plain string shows that the typed key writes under exactly this name.
  EXPECT_EQ(prefs->GetString("NewHeroSkin"), "HERO_Ninja");
}

}  // namespace
}  // namespace sr
