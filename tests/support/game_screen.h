// The shipped game drawn with OpenGL in a hidden window (Xvfb under ctest) and moved by taps:
// what the game's screen tests share. Derive the fixture from test::GameScreenTest; a SetUp
// of its own calls GameScreenTest::SetUp() first and returns when the case was skipped or
// failed there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/auto_localized_text.h"
#include "data/data.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "tests/support/gl_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shown_button.h"

namespace sr::test {

// Every language column of the text table, and the three of the widest texts and other scripts.
inline constexpr const char* kAllLanguages[] = {"es", "en", "zhs", "fr",  "de", "ja",
                                                "pt", "ru", "it",  "cat", "zhh"};
inline constexpr const char* kWideLanguages[] = {"de", "ru", "ja"};

// Every label of every screen, shown or waiting, localised again in `code`, as the settings
// panel's language choice does.
inline void SpeakLanguage(DbManagerBase& db, const std::string& code) {
  db.userSettings().SetLanguage(code);
  std::vector<AutoLocalizedText*> labels;
  FindObjectsOfType(labels, true);
  for (AutoLocalizedText* l : labels) l->Refresh(db);
}

// Why texts under `root`, as last drawn, do not fit their boxes (ink outside, a word broken
// between letters, a character no font has): one line per text. Empty texts and, unless
// `scaledAway`, texts scaled to nothing are not looked at; `checked` counts the others.
inline std::vector<std::string> TextProblems(GameObject& root, int* checked = nullptr,
                                             bool scaledAway = false) {
  std::vector<std::string> out;
  std::vector<Text*> texts;
  root.GetComponentsInChildren(texts);
  for (Text* t : texts) {
    if (t->text.empty() || (!scaledAway && t->transform().localScale().x <= 0)) continue;
    if (checked) ++*checked;
    const std::string problem = t->FitProblem();
    if (!problem.empty())
      out.push_back(ObjectPath(t->gameObject()) + " \"" + t->text + "\": " + problem);
  }
  return out;
}

class GameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("SR_SCREEN_REQUIRED")) FAIL() << "no display";
      GTEST_SKIP() << "no display (ctest runs screen tests on Xvfb)";
    }
  }
  void TearDown() override { session.reset(); }

  // A start in a hidden window on the test's save folder, one logic frame per picture
  // whatever the clock says, at a level (index).
  GameOptions Options(int startLevel) const {
    GameOptions o;
    o.headless = false;
    o.hiddenWindow = true;
    o.realPace = false;
    o.saveDir = dir.dir();
    o.startLevel = startLevel;
    return o;
  }
  // Starts the game (a running one ends first). Call through ASSERT_NO_FATAL_FAILURE.
  void Start(const GameOptions& o) {
    session.reset();
    std::string error;
    session = GameSession::Create(o, error);
    ASSERT_TRUE(session) << error;
    session->Start();
  }
  // Steps frames (running afterFrame after each) until `done` holds or `frames` have run.
  bool Until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      session->Frame();
      if (afterFrame) afterFrame();
    }
    return done();
  }
  void Frames(int n) {
    Until([] { return false; }, n);
  }
  Button* Shown(const std::string& name, bool fullSize = true) {
    return ShownButton(name, fullSize);
  }
  // A tap on the button as a player sees it, then `frames` frames.
  void Tap(const std::string& name, int frames = 4, bool fullSize = true) {
    Button* b = Shown(name, fullSize);
    ASSERT_NE(b, nullptr) << name;
    Tap(*b, frames);
  }
  void Tap(Button& b, int frames = 4) {
    TapOn(session->input(), b);
    Frames(frames);
  }
  void TapAt(Vec2 p, int frames = 4) {
    session->input().ScheduleTap(session->input().frameCount() + 1, p, 1);
    Frames(frames);
  }
  // The next frame's picture as `name`.png in the test's build folder.
  void Shot(const std::string& name) {
    session->renderer().RequestScreenshot(ScreenshotPath((name + ".png").c_str()));
    Frames(1);
    EXPECT_TRUE(session->renderer().lastScreenshotOk()) << name;
  }
  Rgb PixelAt(Vec2 at) {
    return test::PixelAt(session->renderer(), session->renderer().ReadPixels(), at);
  }

  // In each language: every label localised again and drawn, and every text under the roots
  // (object paths) fits its box; `shot`, when given, pictures each of the wide languages.
  // English again at the end.
  void ExpectTextsFit(const std::vector<std::string>& roots,
                      std::span<const char* const> languages = kAllLanguages,
                      const std::string& shot = "", bool scaledAway = false) {
    DbManager* db = DbManager::get();
    ASSERT_NE(db, nullptr);
    for (const char* lang : languages) {
      SpeakLanguage(*db, lang);
      Frames(2);
      if (!shot.empty())
        for (const char* wide : kWideLanguages)
          if (std::string(wide) == lang) Shot(shot + "_" + lang);
      for (const std::string& path : roots) {
        GameObject* root = FindGameObject(path);
        ASSERT_TRUE(root && root->activeInHierarchy()) << path;
        int checked = 0;
        for (const std::string& p : TextProblems(*root, &checked, scaledAway))
          ADD_FAILURE() << "[" << lang << "] " << p;
        EXPECT_GT(checked, 0) << "[" << lang << "] " << path;
      }
    }
    SpeakLanguage(*db, "en");
    Frames(2);
  }

  // Won at once (the test's hand, not a player's): the final scene, the skin-unlock bar
  // (declined by its button), then the win panel with its claim offered.
  void WinToResults(int tapFrames = 4) {
    GameManager* gm = GameManager::get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(Until([&] { return gm->currentPhase && gm->currentPhase->isLevelReady; }, 600));
    gm->EndGame(true);
    ASSERT_TRUE(Until(
        [&] {
          for (const char* decline : {"ContinueButton", "LoseButton"})
            if (Shown(decline)) Tap(decline, tapFrames);
          return Shown("NoThanks") != nullptr;
        },
        900));
    Frames(30);
  }

  std::function<void()> afterFrame;  // the bot's look at each frame, say
  ScratchDir dir{"sr_screens"};
  std::unique_ptr<GameSession> session;
};

}  // namespace sr::test
