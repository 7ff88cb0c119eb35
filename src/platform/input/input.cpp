/*
 * Collects pointer events, keys, text and back presses between frames and turns them into one
 * steady state per frame. The sources write to waiting fields; BeginFrame moves these into the
 * fields the queries read, so answers stay the same within a frame unless Reset is called. It ages
 * the old touches, adds scheduled events that are due, applies what fits, and then derives the
 * mouse values from the touches. Events that would hide a finger's press or release are kept for
 * the next frame.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace sr {

namespace {
Input* g_current = nullptr;  // engine-wide; lives across scene loads
constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
}  // namespace

Input::Input() : keys_(kKeyCount), keysPrev_(kKeyCount), keysNext_(kKeyCount) {
  g_current = this;
}

Input::~Input() {
  // Destroying an older input must not clear a newer one. When the current one goes, an older one
  // still alive does not take its place.
  if (g_current == this) g_current = nullptr;
}

Input* Input::Current() {
  return g_current;
}

void Input::PointerDown(int id, Vec2 p) {
  Push({PointerEventType::Down, id, p});
}
void Input::PointerMove(int id, Vec2 p) {
  Push({PointerEventType::Move, id, p});
}
void Input::PointerUp(int id, Vec2 p) {
  Push({PointerEventType::Up, id, p});
}
void Input::PointerCancel(int id) {
  Push({PointerEventType::Cancel, id, {}});
}
void Input::Push(const PointerEvent& e) {
  pending_.push_back(e);
}

void Input::Schedule(int frame, const PointerEvent& e) {
  scheduled_.push_back({frame, e});
}

void Input::ScheduleTap(int frame, Vec2 p, int holdFrames, int id) {
  Schedule(frame, {PointerEventType::Down, id, p});
  // At least one frame lies between press and release: a tap at frame 10 with a hold of 0 ends at
  // frame 11.
  Schedule(frame + std::max(1, holdFrames), {PointerEventType::Up, id, p});
}

void Input::SetKey(Key key, bool down) {
  auto k = static_cast<size_t>(key);
  if (k < kKeyCount) keysNext_[k] = down ? 1 : 0;
}

void Input::PressBack() {
  backPending_ = true;
}

void Input::PushText(std::string_view utf8) {
  textPending_ += utf8;
}

void Input::Apply(const PointerEvent& e, std::vector<int>& busy) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == e.fingerId; });
  switch (e.type) {
    case PointerEventType::Down:
      if (it != touches_.end()) return;  // already down: a repeated press changes nothing
      touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
      busy.push_back(e.fingerId);
      break;
    case PointerEventType::Move:
      if (it == touches_.end()) return;
      // Added up, because several moves may fall in one frame: from x 10 to 14 and then to 20
      // gives a delta of 10.
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
      break;
    case PointerEventType::Up:
    case PointerEventType::Cancel:
      if (it == touches_.end()) return;
      // A cancel from PointerCancel carries a zero position, so the finger keeps the place it had.
      if (e.type == PointerEventType::Up) {
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
      }
      it->phase = e.type == PointerEventType::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      busy.push_back(e.fingerId);
      break;
  }
  // The early returns above skip this, so repeated presses and events for unknown fingers are not
  // recorded. The frame is the one in which the event took effect, which may be later than the one
  // in which it arrived.
  if (recording_) recorded_.push_back({frame_, e});
}

void Input::BeginFrame() {
  ++frame_;
  // Fingers that ended last frame are gone; the rest stand still until an event says otherwise.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Scheduled events due now join the queue in their order.
  std::vector<PointerEvent> due;
  std::erase_if(scheduled_, [&](const RecordedPointerEvent& s) {
    // Frames already past count as due too, so an event scheduled late is applied now instead of
    // being lost.
    if (s.frame > frame_) return false;
    due.push_back(s.event);
    return true;
  });
  // Scheduled events go ahead of the live ones and of those held over from the last frame.
  pending_.insert(pending_.begin(), due.begin(), due.end());

  // A finger that began or ended this frame takes no more events until the next frame.
  std::vector<int> busy;
  std::vector<PointerEvent> later;
  for (const PointerEvent& e : pending_) {
    // Once one event of a finger waits, its later ones wait too, which keeps their order. Down,
    // Move, Up queued together: the first frame applies Down, the second applies Move and Up. A
    // further Down would wait for the third frame, when the ended touch has been removed.
    bool held = std::find(busy.begin(), busy.end(), e.fingerId) != busy.end() ||
                std::any_of(later.begin(), later.end(),
                            [&](const PointerEvent& l) { return l.fingerId == e.fingerId; });
    if (held)
      later.push_back(e);
    else
      Apply(e, busy);
  }
  pending_ = std::move(later);

  bool anyDown = false, began = false;
  const Touch* primary = nullptr;
  for (const Touch& t : touches_) {
    // The lowest finger id leads. Fingers that ended this frame still count, so the mouse position
    // on release is the place of release.
    if (!primary || t.fingerId < primary->fingerId) primary = &t;
    if (t.phase == TouchPhase::Began) began = true;
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) anyDown = true;
  }
  if (primary) mousePosition_ = primary->position;
  mouseDown_ = began;
  // mouseHeld_ still has last frame's value here, so this must come before the next line. Lifting
  // one of two fingers gives no mouse up; it comes when the last one leaves.
  mouseUp_ = mouseHeld_ && !anyDown;
  mouseHeld_ = anyDown;

  // The old state must be saved before it is replaced, since key down and key up are differences
  // between the two. keysNext_ is not cleared, so a key stays held until SetKey releases it.
  keysPrev_ = keys_;
  keys_ = keysNext_;
  backThisFrame_ = backPending_;
  backPending_ = false;
  text_ = std::move(textPending_);
  // A moved-from string may hold anything, so it is emptied before new text is added.
  textPending_.clear();
}

bool Input::GetMouseButtonDown(int button) const {
  return button == 0 && mouseDown_;
}
bool Input::GetMouseButton(int button) const {
  return button == 0 && mouseHeld_;
}
bool Input::GetMouseButtonUp(int button) const {
  return button == 0 && mouseUp_;
}

bool Input::GetKey(Key key) const {
  auto k = static_cast<size_t>(key);
  return k < kKeyCount && keys_[k];
}
bool Input::GetKeyDown(Key key) const {
  auto k = static_cast<size_t>(key);
  return k < kKeyCount && keys_[k] && !keysPrev_[k];
}
bool Input::GetKeyUp(Key key) const {
  auto k = static_cast<size_t>(key);
  return k < kKeyCount && !keys_[k] && keysPrev_[k];
}

bool Input::IsPointerOverUI(Vec2 p) const {
  // Calling an empty std::function throws, so it is tested first.
  return overUi_ && overUi_(p);
}

bool Input::IsPointerOverUI(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return IsPointerOverUI(t.position);
  return false;
}

bool Input::IsPointerOverUI() const {
  return IsPointerOverUI(mousePosition_);
}

// The frame count goes on, so frames for new scheduled events still follow frameCount(). The mouse
// position, the recording and the UI test are also kept. Fingers vanish without an Ended phase or
// a mouse up.
void Input::Reset() {
  pending_.clear();
  scheduled_.clear();
  touches_.clear();
  std::fill(keys_.begin(), keys_.end(), 0);
  std::fill(keysPrev_.begin(), keysPrev_.end(), 0);
  std::fill(keysNext_.begin(), keysNext_.end(), 0);
  mouseDown_ = mouseHeld_ = mouseUp_ = false;
  backPending_ = backThisFrame_ = false;
  textPending_.clear();
  text_.clear();
}

}  // namespace sr
