/*
 * Checks the vibration test and the localized text against a scratch database. The OS description
 * and the free-space hook are static and outlive a test, so tests that set them put them back to
 * null at the end.
 */
#include "data/auto_localized_text.h"
#include "data/check_device.h"
#include "data/settings_keys.h"
#include "db_fixture.h"
#include "platform/device/device.h"
#include "platform/sdk_fakes/sdk_fakes.h"

namespace sr {
namespace {

using DataDevice = testing::DbFixture;

TEST_F(DataDevice, VibrationSwitchIsReadAtEveryCall) {
  auto db = NewDb();
  int tests = 0;
  // The lambda refers to a local counter, so it must be removed before this test returns.
  CheckDevice::osDescription = [&tests] {
    ++tests;
    return std::string("Linux 6.1.0 x86_64");
  };
  db->SetSetting(keys::AllowVibration, 0);
  EXPECT_FALSE(CheckDevice::isNewDevice(*db));
  EXPECT_EQ(tests, 0);  // the device is not looked at while vibration is off
  db->SetSetting(keys::AllowVibration, 1);
  EXPECT_TRUE(CheckDevice::isNewDevice(*db));
  EXPECT_TRUE(CheckDevice::isNewDevice(*db));
  EXPECT_EQ(tests, 1);  // tested once
  db->SetSetting(keys::AllowVibration, 0);
  EXPECT_FALSE(CheckDevice::isNewDevice(*db));
  CheckDevice::osDescription = nullptr;
}

TEST_F(DataDevice, OldAndroidNeverVibrates) {
  auto db = NewDb();
  FakeDevice device;
  device.os = "Android OS 5.1 / API-22";
  // This connects both the OS description and the free-space hook to the local fake device, which
  // is why both are cleared below.
  CheckDevice::UseDevice(device);
  db->SetSetting(keys::AllowVibration, 0);
  EXPECT_FALSE(CheckDevice::isNewDevice(*db));
  db->SetSetting(keys::AllowVibration, 1);
  EXPECT_FALSE(CheckDevice::isNewDevice(*db));
  EXPECT_FALSE(CheckDevice::isNewDevice(*db));
  EXPECT_EQ(DbManager::defaultHooks.freeSpaceMb(), device.freeSpaceMegabytes);
  CheckDevice::osDescription = nullptr;
  DbManager::defaultHooks.freeSpaceMb = nullptr;
}

// A device is old only if the first word is exactly "Android" and the number after the "-" is
// below 23. Whatever cannot be read that way counts as new.
TEST(CheckDeviceDescription, OnlyAndroidBelowApi23IsOld) {
  const std::pair<const char*, bool> cases[] = {
      {"Android OS 5.1 / API-22", false},
      {"Android OS 6.0 / API-23", true},
      {"Android OS 4.4 / API-19 (KTU84P)", false},
      {"Android OS 10 / API-29", true},
      {"Android", true},                // no "-": cannot tell, counts as new
      {"Android OS 9 / API-x8", true},  // not a number
      {"AndroidOS 5 / API-21", true},   // first word is not "Android"
      {"iOS 12.4", true},
      {"Linux 6.1.0-18-amd64 x86_64", true},
      {"", true},
  };
  for (auto [os, isNew] : cases) EXPECT_EQ(CheckDevice::IsNewDeviceDescription(os), isNew) << os;
}

TEST_F(DataDevice, AutoLocalizedTextFormatsAndUpperCases) {
  auto db = NewDb();
  std::vector<std::string> shown;
  AutoLocalizedText t;
  t.output = [&shown](const std::string& s) { shown.push_back(s); };
  t.Refresh(*db);  // empty key: nothing
  EXPECT_TRUE(shown.empty());
  t.isUppercase = true;
  // The arguments stay set when the key changes: the first text has no placeholder and ignores the
  // 3, the second shows it.
  t.args = {3};
  t.SetKey(*db, "SHOP_VIDEOS_LEFT");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.back(), "VIDEOS LEFT");
  t.SetKey(*db, "LEVEL_NUMBER");
  EXPECT_EQ(shown.back(), "LEVEL 3");
  db->userSettings().SetLanguage("ru");
  // Format replaces the stored arguments and looks the text up in the current language.
  // Upper-casing has to handle Cyrillic letters too, not just ASCII.
  t.Format(*db, {12});
  EXPECT_EQ(shown.back(), "УРОВЕНЬ 12");
  t.isUppercase = false;
  t.Format(*db, {});
  EXPECT_EQ(shown.back(), "Уровень {0}");  // no argument: the placeholder shows
}

}  // namespace
}  // namespace sr
