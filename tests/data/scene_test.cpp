// DbManager as a scene component: found through get(), checking the version at
// creation, and reloading or switching scenes when the database is reset or upgraded.
#include "data/auto_localized_text.h"
#include "data/check_device.h"
#include "data/custom_sql_manager.h"
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace sr {
namespace {

class DataScene : public testing::DbFixture {
 public:
  // The save folder and the preferences have to be in place before a scene is built, because the
  // DbManager added there is given neither.
  void SetUp() override {
    DbFixture::SetUp();
    fs::SetSaveDir(dir.dir());
    Prefs::SetRun(prefs.get());
    engine = std::make_unique<Engine>();
    RegisterDataComponents(engine->registry());
    // Returns the builder for one scene and counts its runs, so a test can tell a reload from a
    // scene that simply stayed.
    auto build = [this](int index) {
      return [this, index] {
        ++builds[index];
        CreateGameObject("Database").AddComponent<DbManager>();
        GameObject& label = CreateGameObject("Label");
        label.SetActive(false);  // as a scene file does: settings first, then activation
        label.AddComponent<Text>();
        label.AddComponent<AutoLocalizedText>().localizedKey = "SHOP";
        label.SetActive(true);
      };
    };
    engine->SetBuildList({{"Startup", "", build(0)}, {"Game", "", build(1)}});
  }
  void TearDown() override {
    // The engine goes first, while the preferences and the save folder its components were started
    // with are still set.
    engine.reset();
    Prefs::SetRun(nullptr);
    fs::SetSaveDir({});
    DbFixture::TearDown();
  }

  std::unique_ptr<Engine> engine;
  int builds[2] = {0, 0};
};

TEST_F(DataScene, TheScenesInstanceIsFoundAndChecked) {
  engine->LoadScene(1);
  engine->Step();
  DbManager* db = DbManager::get();
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->versionUpdateChecked);
  // The component was given no path, so it got the fixture's file through SetSaveDir.
  EXPECT_EQ(db->sqlManager().persistentDbPath(), working);
  EXPECT_FALSE(db->levels().empty());
  EXPECT_EQ(CheckDevice::isNewDevice(), true);
  // The next load holds a new instance, which get() finds.
  engine->LoadScene(1);
  engine->Step();
  EXPECT_NE(DbManager::get(), nullptr);
  EXPECT_TRUE(DbManager::get()->versionUpdateChecked);
  EXPECT_EQ(builds[1], 2);
}

TEST_F(DataScene, AResetReloadsTheActiveScene) {
  // 12.9 is below 13, the lowest version that is kept, so the check resets.
  Sql("UPDATE GameSettings SET value = 12.9 WHERE idName = 'DatabaseVersion';");
  prefs->SetInt("Current Level", 3);
  engine->LoadScene(1);
  // More than one frame, since the version check in the first scene asks for another load.
  engine->StepFrames(3);
  EXPECT_EQ(builds[1], 2);  // built, reset, built again
  EXPECT_EQ(engine->activeSceneIndex(), 1);
  EXPECT_FALSE(prefs->HasKey("Current Level"));
  ASSERT_NE(DbManager::get(), nullptr);
  EXPECT_FLOAT_EQ(DbManager::get()->GetSetting(keys::DatabaseVersion), 14);
}

TEST_F(DataScene, AnUpgradeLoadsTheStartupScene) {
  // 13 is not below the reset limit but is older than 14, so this upgrades and keeps the 50 coins.
  Sql("UPDATE GameSettings SET value = 13 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 50;");
  engine->LoadScene(1);
  engine->StepFrames(3);
  EXPECT_EQ(engine->activeSceneIndex(), 0);
  // Scene 0 was not asked for by the test; its single build comes from the upgrade.
  EXPECT_EQ(builds[0], 1);
  ASSERT_NE(DbManager::get(), nullptr);
  EXPECT_EQ(DbManager::get()->coins().amount, 50);
  EXPECT_EQ(Get(*prefs, keys::IsUpdatedUser), "Yes");
}

TEST_F(DataScene, LocalizedLabelShowsOnFirstActivation) {
  std::string shown;
  engine->LoadScene(0);
  engine->Step();
  auto* label = FindObjectOfType<AutoLocalizedText>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Shop");
  Text* element = label->GetComponent<Text>();
  EXPECT_EQ(element->text, "Shop");  // written to the label on the same object
  label->isUppercase = true;
  DbManager::get()->userSettings().SetLanguage("de");
  // Setting the key writes the text anew, which is where the new language and the capitals show.
  label->SetKey("SETTINGS");
  EXPECT_EQ(element->text, "EINSTELLUNGEN");
  // With `output` set the text is handed to this function, so the result is read from `shown`.
  label->output = [&shown](const std::string& s) { shown = s; };
  // The text has no placeholder, so the argument changes nothing.
  label->Format({1});
  EXPECT_EQ(shown, "EINSTELLUNGEN");
}

}  // namespace
}  // namespace sr
