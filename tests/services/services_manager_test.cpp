// The services object's remote refresh and A/B merge on fake services and the shipped
// database: what is stored, what is refused, when the level table is replaced.
#include <gtest/gtest.h>

#include "data/custom_sql_manager.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "services/services.h"
#include "tests/flow/flow_world.h"

namespace sr::testing {
namespace {

// Runs the services object against fake SDK services and a working database opened from the
// shipped assets. A test sets values on the fakes, calls Start, steps the engine so that the
// refresh can finish, then checks the prefs, the object's flags and what a newly made database
// manager reads back. Fakes, prefs and database live for the whole test, so a test that starts
// several objects destroys the old one and steps the engine before the next refresh, and values
// left by an earlier round still count in a later one.
class ServicesManagerTest : public ::testing::Test, public FlowWorld {
 public:
  ServicesManagerTest() : FlowWorld("sr_services_manager") {}

  void SetUp() override {
    OpenWorld(SR_ASSET_DIR);
    // The refresh waits for versionUpdateChecked, so without this check no test would get past the
    // start of a round.
    db->CheckDBNeedToBeUpdated();
    ASSERT_TRUE(db->versionUpdateChecked);
    engine->AddSystem<ServicesSystem>(*fakes.services);
    RegisterServicesComponents(engine->registry());
    // Taken before any refresh has run; a later count equal to it shows that the level table was
    // not replaced.
    shippedLevels = static_cast<int>(db->levels().size());
  }
  void TearDown() override { CloseWorld(); }

  // A services object as the template makes it, started; the fake SDK answers at once.
  ServicesManager& Start() {
    GameObject& o = CreateGameObject("Services Manager");
    GameObject& ads = CreateGameObject("Ads Manager", &o.transform());
    ads.AddComponent<VardoAdsManager>();
    ServicesManager& m = o.AddComponent<ServicesManager>();
    // Remote bundles are applied with 0 here; the refused-bundle test sets 1 to show that they are
    // then ignored.
    m.levelConfig = 0;
    // Index 0 has no file, while 1 and 2 name one, so 3 is the first index out of range.
    m.levelConfigs = {"", "../tests/services/fixtures/config_two_levels.json",
                      "../tests/services/fixtures/config_two_levels.json"};
    KeepAcrossLoads(o);
    return m;
  }
  // Converts seconds to frames at 60 a second; the added 0.5 rounds to the nearest frame instead
  // of cutting down, so 1 s gives 60.5 and steps 60 frames.
  void Seconds(float s) { engine->StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  // What the next scene's database manager reads from the file.
  int StoredLevelCount() { return static_cast<int>(MakeDb()->levels().size()); }
  // Asks a new manager rather than db, so a value changed only in db's memory would not pass.
  std::string Stored(const RemoteKey& k) { return MakeDb()->GetRemoteSetting(k); }

  int shippedLevels = 0;
};

// The third level leaves out id, reward and type on purpose: it must still be accepted, and it
// ends up under key 3 with reward 0.
constexpr const char* kBundleV3 =
    R"({"bundleVersion":3,"levels":[{"id":1,"composition":"1,2","isNightLevel":"0",)"
    R"("completionReward":40,"type":""},{"id":2,"composition":"3,c1,4",)"
    R"("completionReward":55,"type":"bonus"},{"composition":"5,6"}]})";

// A value of 1 turns on daily challenges, 2 chests, 3 both and 0 neither. A remote 0 is a real
// choice and beats an A/B 3; a remote -1 means no choice, so the A/B value decides, and without
// one both stay off.
TEST_F(ServicesManagerTest, MetaFeaturesSwitchDailyChallengesAndChests) {
  struct Case {
    const char* remote;  // nullptr: no remote value
    const char* ab;      // nullptr: no A/B value
    bool daily, chests;
  };
  for (const Case& c : {Case{"3", nullptr, true, true}, Case{"2", nullptr, false, true},
                        Case{"0", "3", false, false}, Case{"1", nullptr, true, false},
                        Case{"-1", "2", false, true}, Case{"-1", nullptr, false, false}}) {
    SCOPED_TRACE(std::string("remote ") + c.remote + " ab " + (c.ab ? c.ab : "none"));
    fakes.remoteConfig->remoteValues = {{"MetaFeatures", c.remote}};
    fakes.publisher->abValues.clear();
    if (c.ab) fakes.publisher->abValues["MetaFeatures"] = c.ab;
    ServicesManager& m = Start();
    Seconds(1);
    ASSERT_TRUE(m.remoteInfoRetrieved);
    EXPECT_EQ(m.dailyChallengeEnabled, c.daily);
    EXPECT_EQ(m.chestsEnabled, c.chests);
    EXPECT_EQ(m.ChestsEnabled(), c.chests);
    // Gone before the next case, because a surviving object would still listen to the same fakes.
    Destroy(&m.gameObject());
    engine->Step();
  }
}

TEST_F(ServicesManagerTest, TurboWebsFollowNewFeaturesAndStayOffByDefault) {
  ServicesManager& m = Start();
  Seconds(1);
  ASSERT_TRUE(m.remoteInfoRetrieved);
  EXPECT_EQ(Get(*prefs, keys::TurboWebEnabled), 0);  // shipped defaults: no turbo webs
  Destroy(&m.gameObject());
  engine->Step();
  for (const char* v : {"1", "3"}) {
    fakes.publisher->abValues["NewFeatures"] = v;
    // Clears the 1 written by the previous value, which would otherwise satisfy the check below by
    // itself.
    Set(*prefs, keys::TurboWebEnabled, 0);
    ServicesManager& again = Start();
    Seconds(1);
    EXPECT_EQ(Get(*prefs, keys::TurboWebEnabled), 1) << v;
    Destroy(&again.gameObject());
    engine->Step();
  }
}

// The same A/B value is tried twice: with IsUpdatedUser "Yes" the table and LastLevelConfig stay
// as they were, with "No" configuration 2 is loaded from its fixture file and its index is
// remembered.
TEST_F(ServicesManagerTest, LevelConfigFromAbTestOnlyForPlayersWhoNeverUpgraded) {
  fakes.publisher->abValues["Level_config"] = "2";
  Set(*prefs, keys::IsUpdatedUser, std::string_view("Yes"));
  ServicesManager& m = Start();
  Seconds(1);
  EXPECT_EQ(StoredLevelCount(), shippedLevels);
  EXPECT_EQ(Get(*prefs, keys::LastLevelConfig), 0);
  Destroy(&m.gameObject());
  engine->Step();

  Set(*prefs, keys::IsUpdatedUser, std::string_view("No"));
  Start();
  Seconds(1);
  EXPECT_EQ(StoredLevelCount(), 2);
  EXPECT_EQ(Get(*prefs, keys::LastLevelConfig), 2);
  EXPECT_EQ(MakeDb()->levels().at(2).type, "boss");
}

TEST_F(ServicesManagerTest, LevelConfigIndexOutOfRangeOrNegativeReplacesNothing) {
  for (const char* v : {"3", "-1", "-5"}) {
    // A new capture for each value, so the message has to come from this round and not from the
    // one before.
    LogCapture log;
    fakes.publisher->abValues["Level_config"] = v;
    ServicesManager& m = Start();
    Seconds(1);
    EXPECT_EQ(StoredLevelCount(), shippedLevels) << v;
    EXPECT_EQ(Get(*prefs, keys::LastLevelConfig), 0) << v;
    // The 3 is the same for all three values, -1 and -5 included: it matches the number of
    // configurations, not the index asked for.
    EXPECT_TRUE(log.Contains("out of range (3), be careful")) << v;
    Destroy(&m.gameObject());
    engine->Step();
  }
}

TEST_F(ServicesManagerTest, RemoteBundleVersionThreeReplacesTheTableOnce) {
  fakes.remoteConfig->remoteValues = {{"Override_Levels", kBundleV3}};
  ServicesManager& m = Start();
  Seconds(1);
  EXPECT_EQ(StoredLevelCount(), 3);
  EXPECT_EQ(Get(*prefs, keys::LastBundle), 3);
  // Plain auto copies the table, so the checks below don't depend on how long the manager from
  // MakeDb lives.
  auto levels = MakeDb()->levels();
  EXPECT_EQ(levels.at(2).composition, "3,c1,4");
  EXPECT_EQ(levels.at(3).completionReward, 0);  // absent fields take their zero values
  EXPECT_FALSE(levels.at(1).turboWebAvaliable);
  Destroy(&m.gameObject());
  engine->Step();

  // The next start with the same bundle: skipped, even after the table was edited.
  db->ReplaceLevels({Level{}});
  // Confirms that the edit reached the file. The bundle would bring the count back to 3, so a
  // final count of 1 proves that it was skipped.
  ASSERT_EQ(StoredLevelCount(), 1);
  // Opened after the first start, so that only the second one can supply the skip message.
  LogCapture log;
  Start();
  Seconds(1);
  EXPECT_TRUE(log.Contains("Remote levels skipped: bundle version 3"));
  EXPECT_EQ(StoredLevelCount(), 1);
}

TEST_F(ServicesManagerTest, RemoteBundlesThatMustNotReplaceTheTable) {
  struct Case {
    const char* name;
    std::string bundle;
    int levelConfig = 0;
  };
  // Blanks after a JSON value are still valid JSON, so the bundle padded with these can be refused
  // for its size alone.
  const std::string big(kMaxBundleBytes + 1, ' ');
  // Cases about something other than the version carry version 5, which is above the stored 0;
  // that way the version can't be what refuses them.
  const Case cases[] = {
      {"version 0", R"({"bundleVersion":0,"levels":[{"composition":"1"}]})"},
      {"no version", R"({"levels":[{"composition":"1"}]})"},
      {"negative version", R"({"bundleVersion":-1,"levels":[{"composition":"1"}]})"},
      {"malformed JSON", R"({"bundleVersion":5,"levels":[)"},
      {"not an object", R"([1,2,3])"},
      {"empty levels", R"({"bundleVersion":5,"levels":[]})"},
      {"levels not an array", R"({"bundleVersion":5,"levels":"1,2"})"},
      {"version as text", R"({"bundleVersion":"5","levels":[{"composition":"1"}]})"},
      {"reward as text",
       R"({"bundleVersion":5,"levels":[{"composition":"1","completionReward":"9"}]})"},
      {"negative reward",
       R"({"bundleVersion":5,"levels":[{"composition":"1","completionReward":-9}]})"},
      {"unknown phase", R"({"bundleVersion":5,"levels":[{"composition":"1,NOPE"}]})"},
      {"unknown connector", R"({"bundleVersion":5,"levels":[{"composition":"1,c99"}]})"},
      {"empty composition", R"({"bundleVersion":5,"levels":[{"composition":" "}]})"},
      {"bad night list",
       R"({"bundleVersion":5,"levels":[{"composition":"1","isNightLevel":"0,x"}]})"},
      {"level not an object", R"({"bundleVersion":5,"levels":[7]})"},
      {"too big", std::string(R"({"bundleVersion":5,"levels":[{"composition":"1"}]})") + big},
      {"level sets switched to built-in configurations",
       R"({"bundleVersion":5,"levels":[{"composition":"1"}]})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.remoteConfig->remoteValues = {{"Override_Levels", c.bundle}};
    ServicesManager& m = Start();
    // Set after Start but before any frame is stepped, so the refresh already sees it.
    m.levelConfig = c.levelConfig;
    Seconds(1);
    EXPECT_TRUE(m.remoteInfoRetrieved);
    EXPECT_EQ(StoredLevelCount(), shippedLevels);
    // A refused bundle must not be remembered: with 5 stored here, a corrected bundle of version 5
    // would be skipped at the next start.
    EXPECT_EQ(Get(*prefs, keys::LastBundle), 0);
    Destroy(&m.gameObject());
    engine->Step();
  }
}

// A value of the wrong format leaves the stored one in place: "soon" is no number, "2.5" no whole
// number, "2" no switch value. Accepted values are stored as sent, so "no" keeps its lower case
// and "5, 15,25" its blank.
TEST_F(ServicesManagerTest, RemoteValuesAreStoredOnlyWhenTheyMatchTheirFormat) {
  fakes.remoteConfig->remoteValues = {
      {"Time_Before_Continue", "2.5"}, {"Delay_After_Claim_Bonus", "soon"},
      {"Allow_Rewarded_Videos", "no"}, {"Premium_Skip_Level", "maybe"},
      {"Loop_Items", "5, 15,25"},      {"Loop_Bombs", "1,x"},
      {"Loop_Candies", "2.5"},         {"Challenge_Start_Level", "8"},
      {"Crosspromo_Enabled", "2"},     {"Exclude_levels", " 3, seven ,9"}};
  ServicesManager& m = Start();
  Seconds(1);
  ASSERT_TRUE(m.remoteInfoRetrieved);
  EXPECT_EQ(Stored(keys::TimeBeforeContinue), "2.5");
  EXPECT_EQ(Stored(keys::DelayAfterClaimBonus), "0.5");
  EXPECT_EQ(Stored(keys::AllowRewardedVideos), "no");
  EXPECT_EQ(Stored(keys::PremiumSkipLevel), "NO");
  EXPECT_EQ(Stored(keys::LoopItems), "5, 15,25");
  EXPECT_EQ(Stored(keys::LoopBombs), "15,30,45");
  EXPECT_EQ(Stored(keys::LoopCandies), "4");
  EXPECT_EQ(Stored(keys::ChallengeStartLevel), "8");
  EXPECT_EQ(Stored(keys::CrosspromoEnabled), "0");
  // This list is filtered entry by entry and goes to the prefs: "seven" is dropped and the blanks
  // are trimmed. Loop_Bombs above is refused as a whole for one bad entry.
  EXPECT_EQ(Get(*prefs, keys::ExcludeLevels), "3,9");
  EXPECT_EQ(fakes.attribution->CurrencyCode(), "USD");
  // The defaults registered before the fetch: the stored values, "New_Features" -1.
  EXPECT_EQ(fakes.remoteConfig->defaults().at("Time_Scale"), "0.7");
  EXPECT_EQ(fakes.remoteConfig->defaults().at("New_Features"), "-1");
}

TEST_F(ServicesManagerTest, MergedSwitchWithoutAnyValueKeepsTheStoredOne) {
  // Both switches start at "1", so a merge that wrote "0" for a missing value would show up.
  db->SetRemoteSetting(keys::InterstitialsLevelEnd1, "1");
  db->SetRemoteSetting(keys::RVResultsButonType, "1");
  fakes.publisher->abValues["RV_Results_ButonType"] = "0";
  ServicesManager& m = Start();
  Seconds(1);
  ASSERT_TRUE(m.remoteInfoRetrieved);
  EXPECT_EQ(Stored(keys::InterstitialsLevelEnd1), "1");  // no value anywhere
  EXPECT_EQ(Stored(keys::RVResultsButonType), "0");      // the A/B value
  EXPECT_TRUE(m.showInterBeforeResults());
  EXPECT_FALSE(m.showResultsTimingButton());
  const auto& dims = fakes.analytics->dimensions;
  EXPECT_EQ(dims.count(2), 0u);
  // The text is the key followed by its value, "0" here; dimension 2 is left out entirely rather
  // than sent empty.
  EXPECT_EQ(dims.at(3), "RV_Results_ButonType0");
}

TEST_F(ServicesManagerTest, FetchThatNeverCompletesOrFailsKeepsTheStoredValues) {
  // Both values would change something if they were read, so the unchanged switch and level count
  // prove that an unfinished or failed fetch applies nothing.
  fakes.remoteConfig->remoteValues = {{"Allow_Rewarded_Videos", "NO"},
                                      {"Override_Levels", kBundleV3}};
  fakes.remoteConfig->fetchResult = FetchStatus::Pending;
  ServicesManager& m = Start();
  Seconds(10);
  EXPECT_FALSE(m.remoteInfoRetrieved);
  EXPECT_FALSE(VardoAdsManager::remoteValuesRetrieved.get());
  EXPECT_EQ(Stored(keys::AllowRewardedVideos), "YES");
  EXPECT_EQ(StoredLevelCount(), shippedLevels);
  Destroy(&m.gameObject());
  engine->Step();

  fakes.remoteConfig->fetchResult = FetchStatus::Failed;
  fakes.publisher->abValues["MetaFeatures"] = "2";
  ServicesManager& failed = Start();
  Seconds(1);
  EXPECT_TRUE(failed.remoteInfoRetrieved);  // the round is over; the A/B values still merge
  EXPECT_TRUE(failed.chestsEnabled);
  EXPECT_EQ(Stored(keys::AllowRewardedVideos), "YES");
  EXPECT_EQ(StoredLevelCount(), shippedLevels);
}

TEST_F(ServicesManagerTest, RefreshWaitsForTheDatabaseCheck) {
  db->versionUpdateChecked = false;  // e.g. the out-of-space case of an upgrade
  fakes.remoteConfig->remoteValues = {{"Time_Before_Continue", "3"}};
  ServicesManager& m = Start();
  Seconds(3);
  EXPECT_FALSE(m.remoteInfoRetrieved);
  // The wait comes before the fetch: nothing is even requested until the database check is done.
  EXPECT_EQ(fakes.remoteConfig->recorder.Count("FetchAndActivate"), 0);
  // The same object carries on once the flag is set; the three seconds of waiting did not make it
  // give up.
  db->versionUpdateChecked = true;
  Seconds(1);
  EXPECT_TRUE(m.remoteInfoRetrieved);
  EXPECT_EQ(Stored(keys::TimeBeforeContinue), "3");
}

TEST_F(ServicesManagerTest, SilentSdkStartsNoRefreshAndTheSdkListenersEndWithTheObject) {
  // With no startup answers the fake publisher stays silent after Start.
  fakes.publisher->startup.clear();
  ServicesManager& m = Start();
  Seconds(7);
  EXPECT_TRUE(m.isKelmirInit);  // the bypass gave up waiting
  EXPECT_FALSE(m.isTrevaloReady);
  EXPECT_FALSE(m.remoteInfoRetrieved);
  // Counted while the object lives; one fewer afterwards means that it removed its own listener
  // and left the others connected.
  const size_t connected = fakes.publisher->onReady.size();
  Destroy(&m.gameObject());
  engine->Step();
  EXPECT_EQ(fakes.publisher->onReady.size(), connected - 1);
  fakes.publisher->onReady.Raise();  // a late answer finds nobody
  fakes.publisher->onRemoteServiceInitialized.Raise();
  engine->Step();
}

// The remembered bundle and configuration go back to 0 with an upgrade; a LastBundle left at 3
// would make the next refresh skip bundle 3.
TEST_F(ServicesManagerTest, AnUpgradeForgetsTheAppliedLevelSets) {
  Set(*prefs, keys::LastBundle, 3);
  Set(*prefs, keys::LastLevelConfig, 2);
  auto newer =
      std::make_unique<DbManager>(std::make_shared<CustomSQLManager>(
                                      dir / "cache.tmp", CustomSQLManager::ShippedDatabasePath()),
                                  prefs.get(), "99");
  // An empty hook, so that the upgrade loads no scene in this test.
  newer->hooks.loadScene = [](int) {};
  db.reset();
  DbManager::shared = newer.get();
  ASSERT_EQ(newer->CheckDBNeedToBeUpdated(), DbStartup::Upgraded);
  EXPECT_EQ(Get(*prefs, keys::LastBundle), 0);
  EXPECT_EQ(Get(*prefs, keys::LastLevelConfig), 0);
  // This also shuts the player out of the A/B level configurations, which are applied only while
  // the value is not "Yes".
  EXPECT_EQ(Get(*prefs, keys::IsUpdatedUser), "Yes");
  // The shared pointer does not own newer, which ends with this function, so it is cleared before
  // it can dangle.
  DbManager::shared = nullptr;
}

}  // namespace
}  // namespace sr::testing
