#include <algorithm>
#include <cmath>

#include "autoplay/autoplay.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {

void AutoplayBot::Tap(Vec2 p, int holdFrames) {
  input_.ScheduleTap(input_.frameCount() + 1, p, holdFrames);
  lastTapFrame_ = input_.frameCount();
  ++taps_;
  // Every touch spends its share of the rate, a quick one too.
  nextFreeTap_ = std::max(nextFreeTap_, lastTapFrame_) + framesBetweenTaps;
}

void AutoplayBot::BehaveLikeAPerson(uint64_t seed, PersonLike limits) {
  person_ = limits;
  finger_.seed(seed);
  framesBetweenTaps =
      std::max(framesBetweenTaps,
               static_cast<int>(std::ceil(60.0f / std::max(0.1f, limits.touchesPerSecond))));
}

bool AutoplayBot::Reacted(uint64_t id, int64_t frame) {
  if (!person_) return true;
  auto [it, first] = firstSeen_.try_emplace(id, frame);
  return static_cast<float>(frame - it->second) >= person_->reactionSeconds * 60.0f;
}

Vec2 AutoplayBot::Aim(Vec2 p, float screenWidth) {
  if (!person_) return p;
  // Uniform over a disc: a finger lands anywhere within its scatter of the point aimed at.
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const float r = person_->aimScatterPixels * (screenWidth / 540.0f) * std::sqrt(u(finger_));
  const float a = 6.2831853f * u(finger_);
  return {p.x + r * std::cos(a), p.y + r * std::sin(a)};
}

namespace {
// The middle of what is drawn of an object, where a player taps: a person's figure (a
// person's origin is at the feet), else its meshes; the origin when nothing is drawn.
Vec3 BodyCentre(HookingObject& o) {
  GameObject& g = o.gameObject();
  if (Figure* f = g.GetComponentInChildren<Figure>()) return f->bounds().center;
  std::vector<MeshRenderer*> meshes;
  g.GetComponentsInChildren(meshes);
  bool any = false;
  Bounds b;
  for (MeshRenderer* m : meshes) {
    if (!m->enabled()) continue;
    const Bounds mb = m->bounds();
    if (!any) {
      b = mb;
      any = true;
    } else {
      b.Encapsulate(mb.min());
      b.Encapsulate(mb.max());
    }
  }
  return any ? b.center : o.transform().position();
}

// A button as a player sees it: pressable, with a rect on screen.
bool Shown(Button& b, Rect& r) {
  if (!b.IsInteractable()) return false;
  RectTransform* rt = b.gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  r = rt->ScreenBounds();
  if (r.width <= 0 || r.height <= 0) return false;
  // A button under another screen (the map over the landing) is seen but not pressable.
  UiSystem* ui = UiSystem::Current();
  GameObject* top =
      ui ? ui->RaycastTopmost({r.x + r.width * 0.5f, r.y + r.height * 0.5f}) : nullptr;
  return !top || top->transform().IsChildOf(b.transform());
}
}  // namespace

const std::string* AutoplayBot::PressButton(double now, const std::vector<std::string>& names,
                                            bool watch) {
  if (now - lastButton_ < buttonCooldown) return nullptr;
  std::vector<Button*> all;
  FindObjectsOfType(all);
  for (const std::string& name : names) {
    for (Button* b : all) {
      Rect r;
      if (b->gameObject().name() != name || !Shown(*b, r)) continue;
      Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
      lastButton_ = now;
      if (watch && pressedSerial_ != b->serial()) {
        pressedName_ = name;
        pressedSerial_ = b->serial();
        pressedAt_ = now;
      }
      return &name;
    }
  }
  return nullptr;
}

void AutoplayBot::CheckPressed(double now) {
  if (pressedSerial_ == 0 || now - pressedAt_ < deadButtonSeconds) return;
  // A press that worked took its button away (a new screen, a reload) or made it
  // unpressable; one still there after all this time did nothing.
  std::vector<Button*> all;
  FindObjectsOfType(all);
  for (Button* b : all) {
    Rect r;
    if (b->serial() != pressedSerial_ || !Shown(*b, r)) continue;
    if (std::find(deadButtons_.begin(), deadButtons_.end(), pressedName_) == deadButtons_.end()) {
      LogError("bot: the button {} did nothing when pressed", pressedName_);
      deadButtons_.push_back(pressedName_);
    }
  }
  pressedSerial_ = 0;
}

std::optional<Vec2> AutoplayBot::LowestOpenPatch(Camera& cam, float w, float h) {
  std::vector<WebPatchTarget*> patches;
  FindObjectsOfType(patches);
  std::optional<Vec2> best;
  for (WebPatchTarget* p : patches) {
    auto* c = dynamic_cast<Component*>(p);
    if (!c || p->alreadyPatched || !c->gameObject().activeInHierarchy()) continue;
    const Vec3 sp = cam.WorldToScreenPoint(c->transform().position());
    if (sp.z <= 0 || sp.x < 0.02f * w || sp.x > 0.98f * w || sp.y < 0.02f * h || sp.y > 0.9f * h)
      continue;
    const Vec2 at{sp.x, sp.y};
    if (input_.IsPointerOverUI(at) || !Reacted(c->serial(), input_.frameCount())) continue;
    if (!best || at.y < best->y) best = at;
  }
  return best;
}

namespace {
bool InView(const Vec3& sp, float w, float h) {
  return sp.z > 0 && sp.x >= 0.02f * w && sp.x <= 0.98f * w && sp.y >= 0.02f * h &&
         sp.y <= 0.9f * h;
}
}  // namespace

std::optional<Vec2> AutoplayBot::DroneToShoot(Camera& cam, float w, float h, int64_t frame,
                                              double now) {
  for (const WebTargetView& d : DronesInPlay()) {
    const Vec3 sp = cam.WorldToScreenPoint(d.position);
    if (!InView(sp, w, h)) continue;
    const Vec2 p{sp.x, sp.y};
    Seen& s = seen_[d.id];
    if (s.frame >= 0 && frame - s.frame <= 3 && frame > s.frame)
      s.velocity = (p - s.screen) * (60.0f / static_cast<float>(frame - s.frame));
    else if (s.frame < 0 || frame - s.frame > 3)
      s.velocity = {0, 0};
    s.screen = p;
    s.frame = frame;
    s.websSent.erase(std::remove_if(s.websSent.begin(), s.websSent.end(),
                                    [&](double t) { return now - t > webGraceSeconds * 0.5f; }),
                     s.websSent.end());
    if (s.websSent.size() >= 2 || !Reacted(d.id, frame)) continue;
    const Vec2 aim = p + s.velocity * FlightSeconds(p, h);
    if (input_.IsPointerOverUI(aim)) continue;
    s.websSent.push_back(now);
    return aim;
  }
  return std::nullopt;
}

std::optional<Vec2> AutoplayBot::SwitchToFlip(Camera& cam, float w, float h) {
  for (const WebTargetView& t : WebSwitchesInPlay()) {
    if (flipped_.count(t.id)) continue;
    const Vec3 sp = cam.WorldToScreenPoint(t.position);
    if (!InView(sp, w, h) || !Reacted(t.id, input_.frameCount())) continue;
    const Vec2 at{sp.x, sp.y};
    if (input_.IsPointerOverUI(at)) continue;
    flipped_.insert(t.id);
    return at;
  }
  return std::nullopt;
}

bool AutoplayBot::Catchable(const HookingObject& o) const {
  if (o.isSaved || o.ignoreHooks || o.isTemplate) return false;
  // Items the game drops (turbo webs, keys, candies) are live without an activation.
  return o.objectActivated || o.isCandy;
}

void AutoplayBot::Track(Camera& cam, const std::vector<HookingObject*>& objects, int64_t frame) {
  for (HookingObject* o : objects) {
    if (!Catchable(*o)) continue;
    const Vec3 centre = BodyCentre(*o);
    const Vec3 sp = cam.WorldToScreenPoint(centre);
    if (sp.z <= 0) continue;
    const Vec2 p{sp.x, sp.y};
    Seen& s = seen_[o->serial()];
    if (s.frame == frame) continue;
    s.reach = std::fabs(cam.WorldToScreenPoint(centre + Vec3{0, kLeadReach, 0}).y - sp.y);
    if (s.frame >= 0 && frame - s.frame <= 3) {
      // Smoothed over a few frames, as an eye follows a moving thing.
      const Vec2 v = (p - s.screen) * (60.0f / static_cast<float>(frame - s.frame));
      s.velocity = s.tracked >= 1 ? s.velocity * 0.6f + v * 0.4f : v;
      ++s.tracked;
    } else {
      s.velocity = {0, 0};
      s.tracked = 0;
    }
    s.screen = p;
    s.frame = frame;
  }
}

void AutoplayBot::FollowWithHeldFinger(int64_t frame) {
  if (frame + 1 >= heldUntil_) return;
  auto it = seen_.find(held_);
  if (it == seen_.end() || it->second.frame != frame) return;
  const Seen& s = it->second;
  const float h = static_cast<float>(Screen::height());
  const Vec2 to = Led(s, h) + heldOffset_;
  input_.Schedule(static_cast<int>(frame + 1), {PointerEventType::Move, 0, to});
}

Vec2 AutoplayBot::Led(const Seen& s, float h) const {
  Vec2 ahead = s.velocity * FlightSeconds(s.screen, h);
  // The finger stays on the thing, where the game's auto-aim takes a web to it: at most half
  // a unit ahead, and half that sideways (the aim box is narrower than tall).
  const float d = ahead.Length();
  if (d > s.reach && d > 0) ahead = ahead * (s.reach / d);
  ahead.x = std::clamp(ahead.x, -0.5f * s.reach, 0.5f * s.reach);
  return s.screen + ahead;
}

float AutoplayBot::FlightSeconds(Vec2 p, float h) const {
  // A web flies from the top edge; a player learns how long that takes.
  return leadSeconds + std::max(0.0f, h - p.y) / webPixelsPerSecond;
}

void AutoplayBot::Observe() {
  const int64_t frame = input_.frameCount();
  const double now = Time::RealTime();
  CheckPressed(now);
  // The eye follows what moves between touches too, so that a touch can lead it.
  std::vector<HookingObject*> objects;
  Camera* cam = throwWebs ? Camera::main() : nullptr;
  if (cam) {
    FindObjectsOfType(objects);
    Track(*cam, objects, frame);
    FollowWithHeldFinger(frame);
  }
  // A person touches at their rate, but follows a web on a thing at rest (a crate on the
  // ground) that one web cannot lift with a quick second touch (the next one comes that much
  // later).
  if (frame - lastTapFrame_ < (followUpDue_ ? kFollowUpFrames : framesBetweenTaps)) return;
  // Only one quick touch ahead of the rate at a time.
  const bool followUpOnly = person_ && frame < nextFreeTap_;
  if (followUpOnly && nextFreeTap_ - frame > framesBetweenTaps) return;
  if (!followUpOnly && PressButton(now, buttons, true)) {
    lastScreenButton_ = now;
    return;
  }
  if (now - lastScreenButton_ > giveUpSeconds) {
    // A level that goes on and on: leave it as a player would, from the pause panel.
    // Pausing leaves the pause button in place: not watched.
    if (const std::string* name = PressButton(now, giveUpButtons, false)) {
      if (*name == giveUpButtons.back()) {
        LogWarning("bot: gave the level up after {:.0f} s", now - lastScreenButton_);
        ++giveUps_;
        lastScreenButton_ = now;
      }
      return;
    }
  }
  if (!cam) return;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());

  // Armed bombs: a part is pulled only while the marker has just come to rest on it.
  const std::vector<ArmedBombView> bombs = ArmedBombsInPlay();
  for (const ArmedBombView& b : bombs) {
    if (b.markerSpot < 0) continue;
    const Vec3 spot = b.spots[static_cast<size_t>(b.markerSpot)];
    if (Vec3::Distance(spot, markerRestSpot_) > 0.01f) {
      markerRestSpot_ = spot;
      // A stop a person did not see begin (out of view, the camera on its way) is let go:
      // they wait for the marker's next stop.
      markerRestSince_ = InView(cam->WorldToScreenPoint(spot), w, h) ? now : -1e9;
    }
  }
  auto bombPartAllowed = [&](const Vec3& pos) {
    for (const ArmedBombView& b : bombs) {
      int nearest = -1;
      float best = kBombPartReach;
      for (size_t j = 0; j < b.spots.size(); ++j) {
        const float d = Vec2::Distance({b.spots[j].x, b.spots[j].y}, {pos.x, pos.y});
        if (d < best) {
          best = d;
          nearest = static_cast<int>(j);
        }
      }
      if (nearest < 0) continue;
      // A person first sees the marker stop, then moves.
      const double since = now - markerRestSince_ - (person_ ? person_->reactionSeconds : 0.0f);
      return nearest == b.markerSpot && since >= 0 && since < markerRestSeconds;
    }
    return true;
  };

  HookingObject* best = nullptr;
  Vec2 bestAim;
  bool bestAtRest = false;
  float bestScore = 1e9f;
  for (HookingObject* o : objects) {
    if (!Catchable(*o)) continue;
    if (!bombPartAllowed(o->transform().position())) continue;
    auto seen = seen_.find(o->serial());
    if (seen == seen_.end() || seen->second.frame != frame) continue;  // not in front
    Seen& s = seen->second;
    // How fast it moves on screen (at rest: a follow-up); unknown until seen twice.
    const float speed = s.tracked >= 2 ? s.velocity.Length() : 1e9f;
    const int hooks = static_cast<int>(o->activeHooks.size());
    if (hooks > s.hooks) {
      // Webs that stuck are no longer on their way.
      const int stuck = hooks - s.hooks;
      for (int i = 0; i < stuck && !s.websSent.empty(); ++i) s.websSent.erase(s.websSent.begin());
    }
    s.hooks = hooks;
    s.websSent.erase(std::remove_if(s.websSent.begin(), s.websSent.end(),
                                    [&](double t) { return now - t > webGraceSeconds; }),
                     s.websSent.end());
    const int needed = (o->objectWeight - 10 * hooks + 9) / 10;
    // A follow-up does not wait for the web just thrown to land.
    if (needed - static_cast<int>(s.websSent.size()) + (followUpOnly ? 1 : 0) <= 0) continue;
    if (followUpOnly && (o->serial() != followUpOf_ || speed > kRestPixelsPerSecond)) continue;
    // Lead by the web's flight from the top edge.
    const Vec2 aim = Led(s, h);
    if (aim.x < 0.02f * w || aim.x > 0.98f * w || aim.y < 0.02f * h || aim.y > 0.89f * h)
      continue;  // a touch in the top tenth throws nothing
    if (!Reacted(o->serial(), frame)) continue;
    // People first (a web aimed near one goes to them anyway), then the lowest: it is the
    // nearest to being lost.
    const bool person = o->gameObject().CompareTag("Character");
    // Dropped items (turbo webs, keys, candies) only when no objective needs a web.
    const float score = aim.y + (person ? 0.0f : 10.0f * h) + (o->objectActivated ? 0 : 20.0f * h);
    if (score < bestScore) {
      bestScore = score;
      best = o;
      bestAim = aim;
      bestAtRest = !person && !o->isScenarioObject && speed <= kRestPixelsPerSecond;
    }
  }
  followUpDue_ = false;
  // A dropped item waits for the drones, holes and switches; an item a few webs did not
  // save (out of reach, behind something) is let be.
  const bool bestIsItem = best && !best->objectActivated;
  if (!best || bestIsItem) {
    if (followUpOnly) return;
    // Nothing to catch: web the drones, close the open holes a player sees (the lowest
    // first), then try each web switch once.
    if (const auto drone = DroneToShoot(*cam, w, h, frame, now)) {
      LogDebug("bot: tap at ({:.0f}, {:.0f}) for a drone", drone->x, drone->y);
      Tap(Aim(*drone, w));
      return;
    }
    if (const auto patch = LowestOpenPatch(*cam, w, h)) {
      Tap(Aim(*patch, w));
      return;
    }
    if (const auto lever = SwitchToFlip(*cam, w, h)) {
      LogDebug("bot: tap at ({:.0f}, {:.0f}) for a web switch", lever->x, lever->y);
      Tap(Aim(*lever, w));
      return;
    }
    if (!best || ++seen_[best->serial()].itemTries > kItemTries) return;
  }
  if (input_.IsPointerOverUI(bestAim)) return;
  LogDebug("bot: tap at ({:.0f}, {:.0f}) for {} at ({:.2f}, {:.2f}), {} webs, weight {}", bestAim.x,
           bestAim.y, best->gameObject().name(), best->transform().position().x,
           best->transform().position().y, best->activeHooks.size(), best->supportedWeight);
  seen_[best->serial()].websSent.push_back(now);
  // In turbo mode a person holds the finger down, as the hint says: webs stream while held.
  ShooterManager* shooter = ShooterManager::get();
  const bool hold = person_ && shooter && shooter->continuousMode;
  const Vec2 at = Aim(bestAim, w);
  Tap(at, hold ? kTurboHoldFrames : 1);
  if (hold) {
    held_ = best->serial();
    heldOffset_ = at - bestAim;  // the finger keeps its own offset while it follows
    heldUntil_ = frame + kTurboHoldFrames;
  }
  followUpDue_ = person_ && bestAtRest && !followUpOnly && !hold;
  followUpOf_ = best->serial();
}

}  // namespace sr
