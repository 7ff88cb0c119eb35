// Shows a localised text: the key's text in the player's language, formatted
// with its arguments and upper-cased on request.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/vardo_utilities.h"
#include "platform/core/core.h"

namespace sr {

class DbManagerBase;
class Text;

class AutoLocalizedText : public Component {
 public:
  std::string localizedKey;
  bool isUppercase = false;
  std::vector<TextArg> args;

  // Where the text goes. Unset: the UI Text, or else the TextMesh, on the same
  // object (found on first use).
  std::function<void(const std::string&)> output;

  // Through the scene's DbManager (nothing happens without one).
  void SetKey(std::string key);
  void Format(std::vector<TextArg> newArgs);
  void Refresh();
  // The same with a given database.
  void SetKey(DbManagerBase& db, std::string key);
  void Format(DbManagerBase& db, std::vector<TextArg> newArgs);
  // Nothing for an empty key; otherwise localise, format, upper-case and show.
  void Refresh(DbManagerBase& db);

  void Awake() override { attached_ = true; }
  // The first activation shows the text.
  void OnEnable() override;

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool shown_ = false;
  bool attached_ = false;  // on an object (not a bare instance in a test)
};

// Shows the key's text on a label that code fills: through the label's AutoLocalizedText (added
// when it has none), so a later change of language shows it anew.
void ShowTextKey(Text& label, std::string key, bool uppercase = false,
                 std::vector<TextArg> args = {});
// The same for a key of the scene's text table; anything else is shown as it stands (content
// that names a text or writes it).
void ShowKeyOrText(Text& label, const std::string& keyOrText, bool uppercase = false);

}  // namespace sr
