#include "text_checks.h"

#include <set>

#include "game/game.h"
#include "platform/core/core.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"

namespace sr::checker {
namespace {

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
    if (inTag) {
      if (c == U'>') inTag = false;
      continue;
    }
    if (IsWordChar(c)) {
      cur.push_back(c);
      continue;
    }
    if (cur.size() >= 2) out.push_back(cur);
    cur.clear();
  }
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
bool LandingShown() {
  std::vector<Button*> buttons;
  FindObjectsOfType(buttons);
  for (Button* b : buttons)
    if (b->gameObject().name() == "PlayButton" && b->IsInteractable()) return true;
  return false;
}
}  // namespace

std::vector<std::string> EmptyTextColumns(const std::vector<LocalizedText>& texts) {
  std::vector<std::string> out;
  for (const LocalizedText& t : texts)
    for (std::string_view code : LanguageCodes()) {
      const std::string* v = t.Column(code);
      if (!v || v->empty())
        out.push_back("\"" + t.key + "\" has no " + std::string(code) + " text");
    }
  return out;
}

std::vector<std::string> ShownTextsNotInTheTable(DbManagerBase& db) {
  std::vector<std::string> out;
  const std::string was = db.userSettings().language();
  for (std::string_view code : LanguageCodes()) {
    db.userSettings().SetLanguage(std::string(code));
    std::vector<AutoLocalizedText*> labels;
    FindObjectsOfType(labels, true);
    for (AutoLocalizedText* l : labels) l->Refresh(db);
    // What this language's column says, as written and in capitals.
    std::u32string column;
    for (const LocalizedText& t : db.texts()) {
      const std::string* v = t.Column(code);
      if (!v) continue;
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
        if (reported.insert(line).second) out.push_back(line);
        break;
      }
    }
  }
  db.userSettings().SetLanguage(was);
  std::vector<AutoLocalizedText*> labels;
  FindObjectsOfType(labels, true);
  for (AutoLocalizedText* l : labels) l->Refresh(db);
  return out;
}

std::vector<std::string> LandingTextsNotInTheTable(const std::filesystem::path& assets,
                                                   const std::filesystem::path& save) {
  std::filesystem::create_directories(save);
  GameOptions o;
  o.saveDir = save;
  o.assetDir = assets;
  std::string error;
  auto session = GameSession::Create(o, error);
  if (!session) return {"the game does not start: " + error};
  session->Start();
  for (int f = 0; f < 900 && !LandingShown(); ++f) session->Frame();
  DbManager* db = DbManager::get();
  if (!LandingShown() || !db) return {"the landing screen never showed"};
  return ShownTextsNotInTheTable(*db);
}

}  // namespace sr::checker
