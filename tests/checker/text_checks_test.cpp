// The checker's text checks find what they are for: a column left empty, and a text shown on
// screen that is no text of the table in the language shown (an English literal, say).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data.h"
#include "game/game.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"
#include "tools/checker/text_checks.h"

namespace sr {
namespace {

bool Mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (const std::string& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

TEST(CheckerTexts, AnEmptyColumnIsNamedByKeyAndLanguage) {
  LocalizedText full;
  full.key = "FULL";
  for (std::string* c : {&full.es, &full.en, &full.zhs, &full.fr, &full.de, &full.ja, &full.pt,
                         &full.ru, &full.it, &full.cat, &full.zhh})
    *c = "x";
  LocalizedText gap = full;
  gap.key = "GAP";
  gap.ja.clear();
  EXPECT_TRUE(checker::EmptyTextColumns({full}).empty());
  EXPECT_EQ(checker::EmptyTextColumns({full, gap}),
            std::vector<std::string>{"\"GAP\" has no ja text"});
}

TEST(CheckerTexts, AnEnglishLiteralOnTheLandingFailsInEveryOtherLanguage) {
  test::ScratchDir dir("sr_checker_texts");
  GameOptions o;
  o.saveDir = dir.dir();
  o.startLevel = 6;
  std::string error;
  auto session = GameSession::Create(o, error);
  ASSERT_TRUE(session) << error;
  session->Start();
  ASSERT_TRUE(test::FramesUntil(
      *session, [] { return test::ShownButton("PlayButton"); }, 900));
  DbManager* db = DbManager::get();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(checker::ShownTextsNotInTheTable(*db), std::vector<std::string>{});

  // The shop's old tab caption, written by code and not through the table.
  GameObject* landing = FindGameObject("UI_Main/Landing");
  ASSERT_NE(landing, nullptr);
  GameObject& planted = Engine::Get().CreateObject("Planted", &landing->transform());
  planted.AddComponent<RectTransform>();
  planted.AddComponent<Text>().text = "Buy Webs!";
  const std::vector<std::string> lines = checker::ShownTextsNotInTheTable(*db);
  for (const char* code : {"de", "ru", "ja", "zhs"})
    EXPECT_TRUE(Mentions(lines, std::string("[") + code + "] UI_Main/Landing/Planted")) << code;
  EXPECT_FALSE(Mentions(lines, "[en]")) << "English has the words";
  EXPECT_FALSE(Mentions(lines, "Subtitle")) << "only the planted text";
}

}  // namespace
}  // namespace sr
