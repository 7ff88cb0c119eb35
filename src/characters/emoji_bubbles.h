// Emotion bubbles above people and speech bubbles that stay upright.
// Include "characters/characters.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "objects/objects.h"
#include "platform/core/core.h"

namespace sr {

class TextMesh;

// One bubble: its icon is a sprite name, shown by its text mesh when it has one, and by the
// child of "Icons" of that name (icons built of meshes).
class EmojiBubbleView : public Component {
 public:
  Ref<TextMesh> emojiImage;
  std::string sprite;  // the icon shown
  void SetImage(const std::string& spriteName);
};

// The scene's bubble maker (one per game scene). It also hears hookable objects: a bad
// person coming on screen gets the angry bubble.
class EmojiBubbleController : public Component, public ObjectsListener {
 public:
  enum class Emotion { Happy = 0, Scared = 1, Cool = 2, Sad = 3, Angry = 4 };

  TemplateRef emojiPrefab;  // an EmojiBubbleView template
  float duration = 1;
  float yOffset = 1;
  std::vector<std::string> emotionSprites;  // indexed by Emotion

  Emotion lastEmotion = Emotion::Happy;
  bool isShowingEmotion = false;
  // Bubbles made so far (tests read it).
  int bubblesShown = 0;

  static EmojiBubbleController* get() { return SceneSingleton<EmojiBubbleController>::Get(); }
  void Awake() override { SceneSingleton<EmojiBubbleController>::Register(this); }
  void OnEnable() override { JoinListeners<ObjectsListener>(this); }
  void OnDisable() override { LeaveListeners<ObjectsListener>(this); }
  void OnDestroy() override { SceneSingleton<EmojiBubbleController>::Unregister(this); }

  void SetEmojiOnCharacter(Transform* character, Emotion emo);
  void SetAngryEmoji(HookingObject& person) override {
    SetEmojiOnCharacter(&person.transform(), Emotion::Angry);
  }
  Sequence FollowCharacter(Ref<GameObject> bubble, Ref<GameObject> person);
};

// A speech bubble: its text stays upright whatever the person does.
class CharacterBubbleMessage : public Component {
 public:
  Ref<TextMesh> textMessage;
  void SetTextMessage(const std::string& text);
  void LateUpdate() override { transform().SetRotation(Quat::Identity()); }
};

}  // namespace sr
