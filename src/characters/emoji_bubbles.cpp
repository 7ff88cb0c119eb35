/*
 * Shows an emotion above a person as a short-lived bubble and on the face. SetEmojiOnCharacter
 * checks the game state, copies the template, sets icon and expression, then starts
 * FollowCharacter, which moves the bubble each frame and finally shrinks and destroys it. The two
 * share isShowingEmotion and lastEmotion, which keep a repeated emotion from stacking bubbles.
 */
#include "characters/characters.h"

#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace sr {

// The name is kept even when there is neither a text mesh nor an "Icons" child. A name matching no
// icon hides them all.
void EmojiBubbleView::SetImage(const std::string& spriteName) {
  sprite = spriteName;
  if (TextMesh* t = emojiImage.Get()) t->text = spriteName;
  // Icons drawn as objects: the child of "Icons" named like the sprite shows, the others hide.
  if (Transform* icons = transform().Find("Icons"))
    for (Transform* c : icons->children())
      c->gameObject().SetActive(c->gameObject().name() == spriteName);
}

void EmojiBubbleController::SetEmojiOnCharacter(Transform* character, Emotion emo) {
  // Only the same emotion is held back while a bubble shows; a different one gets its own bubble
  // at once.
  if (isShowingEmotion && emo == lastEmotion) return;
  GameManager* m = GameManager::get();
  if (!character || !m || m->waitingToEndPhase || !m->areWePlaying) return;
  const CharacterBehaviour* person = character->gameObject().GetComponent<CharacterBehaviour>();
  if (!person || person->phaseCompleted) return;
  GameObject* prefab = emojiPrefab.Get();
  if (!prefab) return;
  GameObject* bubble =
      Instantiate(*prefab, character->position(), prefab->transform().rotation(), &transform());
  if (!bubble) return;
  bubble->SetActive(true);
  // The full size comes from the template, since the copy is set to zero to grow from nothing.
  const Vec3 size = prefab->transform().localScale();
  bubble->transform().SetLocalScale(Vec3::Zero());
  Scale(bubble->transform(), size, 0.15f);
  const size_t index = static_cast<size_t>(emo);
  if (EmojiBubbleView* view = bubble->GetComponent<EmojiBubbleView>()) {
    if (index < emotionSprites.size())
      view->SetImage(emotionSprites[index]);
    else
      LogWarning("EmojiBubbleController: no icon for emotion {}", static_cast<int>(emo));
  }
  lastEmotion = emo;
  ++bubblesShown;
  // The face says it too, for as long as the bubble shows.
  if (Figure* f = character->gameObject().GetComponentInChildren<Figure>()) {
    // Ordered like Emotion, so Sad (3) picks the fourth entry; Cool shares the happy face. The
    // order must change together with the enum.
    static constexpr FigureExpression kFace[] = {FigureExpression::Happy, FigureExpression::Scared,
                                                 FigureExpression::Happy, FigureExpression::Sad,
                                                 FigureExpression::Angry};
    f->ShowExpression(kFace[index < 5 ? index : 0], duration);
  }
  StartSequence(
      FollowCharacter(Ref<GameObject>(bubble), Ref<GameObject>(&character->gameObject())));
}

Sequence EmojiBubbleController::FollowCharacter(Ref<GameObject> bubble, Ref<GameObject> person) {
  isShowingEmotion = true;
  float timer = duration;
  while (timer > 0) {
    GameObject* p = person.Get();
    GameObject* b = bubble.Get();
    // Both references are looked up again each frame because either object may be destroyed
    // between frames. Leaving the loop early still runs the shrinking below.
    if (!p || !b || !p->activeInHierarchy()) break;
    const CharacterBehaviour* c = p->GetComponent<CharacterBehaviour>();
    if (c && c->phaseCompleted) break;
    // The offset follows the person's own up direction, so it tilts with the body: yOffset 2 gives
    // 1.5 units.
    b->transform().SetPosition(p->transform().position() + p->transform().up() * 0.75f * yOffset);
    timer -= Time::DeltaTime();
    co_await NextFrame();
  }
  if (GameObject* b = bubble.Get()) {
    // Shrunk away, then gone: a level shows many bubbles.
    Scale(b->transform(), 0.0f, 0.15f).OnComplete([bubble] {
      if (GameObject* o = bubble.Get()) Destroy(o);
    });
  }
  isShowingEmotion = false;
}

void CharacterBubbleMessage::SetTextMessage(const std::string& text) {
  if (TextMesh* t = textMessage.Get()) t->text = text;
}

}  // namespace sr
