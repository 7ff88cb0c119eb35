/*
 * Finds player-facing texts that the localization table does not cover, both in the table itself
 * and on screen. The screen walk starts a game session, steps it frame by frame, taps buttons
 * found by object name, and hands each screen it reaches to the per-language check. That check
 * switches the language in the user settings, refreshes the labels, compares the words shown with
 * the language's column, and puts the old language back before the next tap. The walk is
 * sequential: a screen that never shows ends it, and the lines gathered so far are returned.
 */
#include "text_checks.h"
#include "data/auto_localized_text.h"
#include "data/system_language.h"
#include "data/vardo_utilities.h"

#include <functional>
#include <set>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/core/core.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"

namespace sr::checker {
namespace {

// Digits, spaces and apostrophes are not word characters, so they end a word. 0xD7 and 0xF7 are
// the multiplication and division signs, which sit among the accented Latin letters.
bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Letters of the scripts of the table, kana and Han (punctuation blocks excluded).
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F) ||
         (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF);
}

// Runs of letters; rich-text tags are not words.
std::vector<std::u32string> Words(std::string_view text) {
  std::vector<std::u32string> out;
  std::u32string cur;
  bool inTag = false;
  for (char32_t c : DecodeUtf8(text)) {
    if (c == U'<') inTag = true;
    // Skipping a tag leaves cur untouched, so a word with a tag inside stays whole: "Pl<b>ay</b>"
    // gives "Play".
    if (inTag) {
      if (c == U'>') inTag = false;
      continue;
    }
    if (IsWordChar(c)) {
      cur.push_back(c);
      continue;
    }
    // Runs of one letter are dropped here: "x3" leaves only "x" and so yields no word.
    if (cur.size() >= 2) out.push_back(cur);
    cur.clear();
  }
  // The loop stores a word only when a separator follows, so one that ends the text is stored
  // here.
  if (cur.size() >= 2) out.push_back(cur);
  return out;
}

std::string PathOf(const GameObject& o) {
  std::string p = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

}  // namespace

namespace {

// A button as a player sees it: shown, interactable, with a rect on screen.
Button* Shown(const std::string& name) {
  std::vector<Button*> buttons;
  FindObjectsOfType(buttons);
  for (Button* b : buttons) {
    if (b->gameObject().name() != name || !b->IsInteractable()) continue;
    const RectTransform* rt = b->gameObject().GetComponent<RectTransform>();
    // A button whose own scale is 0.5 or less counts as not shown, even with a rect of some width.
    if (rt && rt->ScreenBounds().width > 0 && rt->transform().localScale().x > 0.5f) return b;
  }
  return nullptr;
}

// Steps frames until `done` holds, at most `frames`.
bool Until(GameSession& s, const std::function<bool()>& done, int frames) {
  // The condition is tested before each frame and once more after the loop, so a callback with
  // side effects must tolerate an extra call.
  for (int f = 0; f < frames && !done(); ++f) s.Frame();
  return done();
}

// A tap on the button, when it shows within `frames`.
bool Press(GameSession& s, const std::string& name, int frames = 600) {
  Button* b = nullptr;
  if (!Until(
          s, [&] { return (b = Shown(name)) != nullptr; }, frames))
    return false;
  // The rect is read only after the wait, and the tap goes to its centre: x 100 with width 40
  // gives 120.
  const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenBounds();
  s.input().ScheduleTap(s.input().frameCount() + 1, {r.x + r.width / 2, r.y + r.height / 2}, 1);
  // These frames let the scheduled tap arrive and the game react. True means that the tap was
  // sent, not that the button did anything.
  for (int f = 0; f < 30; ++f) s.Frame();
  return true;
}

}  // namespace

std::vector<std::string> EmptyTextColumns(const std::vector<LocalizedText>& texts) {
  std::vector<std::string> out;
  for (const LocalizedText& t : texts)
    for (std::string_view code : LanguageCodes()) {
      // A column that is absent and one that is present but blank are reported alike.
      const std::string* v = t.Column(code);
      if (!v || v->empty())
        out.push_back("\"" + t.key + "\" has no " + std::string(code) + " text");
    }
  return out;
}

std::vector<std::string> ShownTextsNotInTheTable(DbManagerBase& db) {
  std::vector<std::string> out;
  // A copy, since the loop below overwrites the setting and the old value is needed at the end.
  const std::string was = db.userSettings().language();
  for (std::string_view code : LanguageCodes()) {
    db.userSettings().SetLanguage(std::string(code));
    std::vector<AutoLocalizedText*> labels;
    FindObjectsOfType(labels, true);
    // Labels must be refreshed after the switch, or the words read below would still be in the
    // previous language.
    for (AutoLocalizedText* l : labels) l->Refresh(db);
    // What this language's column says, as written and in capitals.
    std::u32string column;
    for (const LocalizedText& t : db.texts()) {
      const std::string* v = t.Column(code);
      if (!v) continue;
      // The line breaks keep a word from matching across two neighbouring entries. An entry "Play"
      // lets both "Play" and "PLAY" on screen pass.
      column += DecodeUtf8(*v) + U"\n" + DecodeUtf8(ToUpper(*v)) + U"\n";
    }
    std::vector<Text*> texts;
    FindObjectsOfType(texts);
    std::set<std::string> reported;
    for (Text* t : texts) {
      if (!t->gameObject().activeInHierarchy()) continue;
      for (const std::u32string& w : Words(t->text)) {
        if (column.find(w) != std::u32string::npos) continue;
        const std::string line = "[" + std::string(code) + "] " + PathOf(t->gameObject()) +
                                 " shows \"" + t->text + "\": \"" + EncodeUtf8(w) +
                                 "\" is not in the text table's " + std::string(code) + " column";
        // Objects with the same path and text would give identical lines, so each line is kept
        // once per language.
        if (reported.insert(line).second) out.push_back(line);
        // The first word not found is enough to report the text.
        break;
      }
    }
  }
  // The labels are refreshed again too, so that a session which goes on after the check shows its
  // original language.
  db.userSettings().SetLanguage(was);
  std::vector<AutoLocalizedText*> labels;
  FindObjectsOfType(labels, true);
  for (AutoLocalizedText* l : labels) l->Refresh(db);
  return out;
}

std::vector<std::string> ScreenTextsNotInTheTable(const std::filesystem::path& assets,
                                                  const std::filesystem::path& save) {
  std::filesystem::create_directories(save);
  GameOptions o;
  o.saveDir = save;
  o.assetDir = assets;
  o.startLevel = 6;  // past the first levels: the shop is offered, the results read "x3"
  std::string error;
  auto session = GameSession::Create(o, error);
  if (!session) return {"the game does not start: " + error};
  session->Start();
  std::vector<std::string> out;
  // The texts of the screen now shown; false (with a line) when it never showed.
  const auto check = [&](const std::string& screen, const std::string& button) {
    // The named button serves as the sign that the screen is up. The manager must exist as well,
    // because the check below dereferences it.
    if (!Until(
            *session, [&] { return Shown(button) != nullptr; }, 900) ||
        !DbManager::get()) {
      out.push_back("the " + screen + " never showed (no " + button + ")");
      return false;
    }
    for (int f = 0; f < 30; ++f) session->Frame();
    for (const std::string& p : ShownTextsNotInTheTable(*DbManager::get()))
      out.push_back("on the " + screen + ": " + p);
    return true;
  };
  // Each step relies on the screen the previous tap opened, so the walk stops at the first
  // failure. A missing screen adds a line; a failed tap adds none.
  if (!check("landing screen", "PlayButton") || !Press(*session, "ShopButton")) return out;
  if (!check("shop", "BackButton") || !Press(*session, "BackButton")) return out;
  if (!check("landing screen", "PlayButton") || !Press(*session, "PlayButton")) return out;
  if (!check("HUD in play", "PauseButton") || !Press(*session, "PauseButton")) return out;
  if (!check("pause panel", "ResumeButton") || !Press(*session, "ResumeButton")) return out;
  // Lost and then won at once: the checker's hand, not a player's.
  GameManager* gm = GameManager::get();
  if (!gm) return out;
  gm->EndGame(false);
  if (!check("lose panel", "RetryButton") || !Press(*session, "RetryButton")) return out;
  if (!Press(*session, "PlayButton")) return out;
  // The manager is fetched anew for the new try instead of reusing the pointer from the lost
  // level.
  gm = GameManager::get();
  if (!gm || !Until(
                 *session, [&] { return gm->currentPhase && gm->currentPhase->isLevelReady; }, 600))
    return out;
  gm->EndGame(true);
  // The skin-unlock bar comes first: declined.
  Until(
      *session,
      [&] {
        // Press runs 30 frames of its own for each tap, so the 1800 below counts rounds of this
        // condition rather than all the frames played.
        for (const char* decline : {"ContinueButton", "LoseButton"})
          if (Shown(decline)) Press(*session, decline, 1);
        return Shown("NoThanks") != nullptr;
      },
      1800);
  check("results panel", "NoThanks");
  return out;
}

}  // namespace sr::checker
