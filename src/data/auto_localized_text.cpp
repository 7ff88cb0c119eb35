/*
 * Turns a key into shown text. The setters store their part and end in Refresh, which looks up,
 * formats and sends the result to the output; the two free functions drive the same component for
 * labels filled by code.
 */
#include "data/auto_localized_text.h"

#include "data/db_manager.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace sr {

void AutoLocalizedText::OnEnable() {
  // Later activations keep the text as it is; a new key, new arguments or a Refresh call changes
  // it.
  if (shown_) return;
  shown_ = true;
  Refresh();
}

void AutoLocalizedText::SetKey(std::string key) {
  localizedKey = std::move(key);
  Refresh();
}

void AutoLocalizedText::Format(std::vector<TextArg> newArgs) {
  args = std::move(newArgs);
  Refresh();
}

void AutoLocalizedText::Refresh() {
  if (DbManager* db = DbManager::Find()) Refresh(*db);
}

void AutoLocalizedText::SetKey(DbManagerBase& db, std::string key) {
  localizedKey = std::move(key);
  Refresh(db);
}

void AutoLocalizedText::Format(DbManagerBase& db, std::vector<TextArg> newArgs) {
  args = std::move(newArgs);
  Refresh(db);
}

void AutoLocalizedText::Refresh(DbManagerBase& db) {
  if (localizedKey.empty()) return;
  std::string text = db.Localize(localizedKey);
  // A key without text leaves the label showing what it had.
  if (text.empty()) return;
  // Formatting comes before upper-casing so that the arguments are capitalised too.
  if (!args.empty()) text = FormatPositional(text, args);
  if (isUppercase) text = ToUpper(text);
  text_ = std::move(text);
  // The label is looked up once and kept as a Ref, so a destroyed label is skipped. An instance on
  // no object has no siblings to search.
  if (!output && attached_) {
    if (Text* label = GetComponent<Text>()) {
      output = [ref = Ref<Text>(label)](const std::string& t) {
        if (Text* l = ref.Get()) l->SetText(t);
      };
    } else if (TextMesh* mesh = GetComponent<TextMesh>()) {
      output = [ref = Ref<TextMesh>(mesh)](const std::string& t) {
        if (TextMesh* m = ref.Get()) m->SetText(t);
      };
    }
  }
  if (output) output(text_);
}

void ShowKeyOrText(Text& label, const std::string& keyOrText, bool uppercase) {
  DbManager* db = DbManager::Find();
  if (db && db->GetTextByKey(keyOrText)) return ShowTextKey(label, keyOrText, uppercase);
  // A plain text: a key shown before must not come back with a change of language.
  if (auto* loc = label.GetComponent<AutoLocalizedText>()) loc->localizedKey.clear();
  label.SetText(uppercase ? ToUpper(keyOrText) : keyOrText);
}

void ShowTextKey(Text& label, std::string key, bool uppercase, std::vector<TextArg> args) {
  auto* loc = label.GetComponent<AutoLocalizedText>();
  if (!loc) loc = &label.gameObject().AddComponent<AutoLocalizedText>();
  // Case and arguments must be in place before SetKey, which refreshes at once and would otherwise
  // show the new text with the old ones.
  loc->isUppercase = uppercase;
  loc->args = std::move(args);
  loc->SetKey(std::move(key));
}

}  // namespace sr
