/*
 * Builds the developer panel in code and carries out its buttons' actions on the running game.
 * Create makes the canvas, the sliding panel, its tab, the level line and a grid of buttons; a
 * click runs the entry's action and then Relabel, so the captions follow the switches. Each frame
 * Update handles the tab's touch and rewrites the level line. The actions reach the game through
 * its managers, which may be absent, so they check for null before using them.
 */
#include <cmath>

#include "characters/characters.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "devtools/devtools.h"
#include "flow/flow.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "web/hook_behaviour.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace sr {

namespace {

// Canvas units (1080 x 1920 reference) from the screen centre.
GameObject& Element(const char* name, Transform& parent, Vec2 pos, Vec2 size) {
  GameObject& o = CreateGameObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

Text& Label(GameObject& o, float size) {
  GameObject& l = CreateGameObject("Label", &o.transform());
  auto& rt = l.AddComponent<RectTransform>();
  // Anchors on the parent's opposite corners with a zero size delta make the label exactly as
  // large as its parent.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  Text& t = l.AddComponent<Text>();
  t.fontSize = size;
  t.color = Color::White();
  t.bold = true;
  t.bestFit = true;
  t.minFontSize = 14;
  // The label covers its button or tab, so it must not take the touch itself.
  t.raycastTarget = false;
  return t;
}

}  // namespace

DevManager& DevManager::Create() {
  // A repeated call returns the registered panel and never builds a second one.
  if (DevManager* existing = get()) return *existing;
  GameObject& root = CreateGameObject("Dev Panel");
  KeepAcrossLoads(root);
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>().sortingOrder = 900;  // over the game screens, under services
  DevManager& dev = root.AddComponent<DevManager>();

  GameObject& p = Element("Panel", root.transform(), {0, dev.hiddenY}, {1000, 420});
  auto& prt = *p.GetComponent<RectTransform>();
  // With the pivot on the top edge, the anchored y is the height of that edge. At the reference
  // height the screen's bottom is at -960, so hiddenY of -900 leaves 60 units of the panel and the
  // whole tab in view.
  prt.pivot = {0.5f, 1};
  Image& back = p.AddComponent<Image>();
  back.sprite = "rounded_rect";
  back.type = ImageType::Sliced;
  back.color = {0.1f, 0.1f, 0.14f, 0.92f};
  dev.panel = prt;

  // The tab on the panel's top edge: a tap slides the panel, a drag moves it sideways.
  GameObject& tab = Element("Tab", p.transform(), {0, 0}, {260, 70});
  auto& trt = *tab.GetComponent<RectTransform>();
  trt.anchorMin = trt.anchorMax = {0.5f, 1};
  trt.pivot = {0.5f, 0};
  Image& tabImage = tab.AddComponent<Image>();
  tabImage.sprite = "rounded_rect";
  tabImage.type = ImageType::Sliced;
  tabImage.color = {0.85f, 0.3f, 0.3f, 1};
  Label(tab, 36).SetText("DEV");
  dev.tab = tab;

  GameObject& level = Element("Level", p.transform(), {0, -50}, {940, 60});
  auto& lrt = *level.GetComponent<RectTransform>();
  lrt.anchorMin = lrt.anchorMax = {0.5f, 1};
  dev.levelLabel = Label(level, 40);

  struct Entry {
    const char* name;
    void (*act)(DevManager&);
  };
  // The names double as object names, and Relabel looks for some of them. Renaming such an entry
  // means changing it there too, or its caption stops following the state.
  const Entry entries[] = {
      {"Skip phase", [](DevManager& d) { d.SkipPhase(); }},
      {"All skins", [](DevManager& d) { d.UnlockAllSkins(); }},
      {"Turbo", [](DevManager& d) { d.RefillTurbo(); }},
      {"Hero", [](DevManager& d) { d.NextFinalHero(); }},
      {"Interpolation", [](DevManager& d) { d.CycleInterpolation(); }},
      {"Webs skip people", [](DevManager& d) { d.ToggleWebsIgnoreCharacters(); }},
      {"Time test", [](DevManager& d) { d.ToggleTimeTest(); }},
      {"Heavy people", [](DevManager& d) { d.ToggleCharacterMass(); }},
  };
  int i = 0;
  Ref<DevManager> self(&dev);
  for (const Entry& e : entries) {
    // Four columns, centred on the panel: x runs -360, -120, 120, 360. Entry 5 lands in the second
    // column of the second row, at (-120, -270). A ninth entry would start a third row at y -390,
    // past the bottom of the 420-unit panel.
    const float x = -360.0f + 240.0f * static_cast<float>(i % 4);
    const float y = -150.0f - 120.0f * static_cast<float>(i / 4);
    GameObject& b = Element(e.name, p.transform(), {x, y}, {220, 100});
    auto& brt = *b.GetComponent<RectTransform>();
    brt.anchorMin = brt.anchorMax = {0.5f, 1};
    Image& bi = b.AddComponent<Image>();
    bi.sprite = "rounded_rect";
    bi.type = ImageType::Sliced;
    bi.color = {0.25f, 0.42f, 0.9f, 1};
    Label(b, 30).SetText(e.name);
    Button& button = b.AddComponent<Button>();
    auto act = e.act;
    // Captures a Ref and not the reference, so a click after the panel is destroyed finds null and
    // does nothing.
    button.onClick.AddListener([self, act] {
      if (DevManager* d = self.Get()) {
        act(*d);
        d->Relabel();
      }
    });
    dev.buttons.emplace_back(&button);
    ++i;
  }
  dev.Relabel();
  return dev;
}

void DevManager::Awake() {
  SceneSingleton<DevManager>::Register(this);
  // Remembered before a toggle can change it; ToggleCharacterMass puts this value back when the
  // override goes off.
  defaultMass_ = CharacterBehaviour::overrideMass.get();
}

void DevManager::OnDestroy() {
  SceneSingleton<DevManager>::Unregister(this);
}

std::string DevManager::LevelText() const {
  Prefs& prefs = Prefs::Run();
  std::string text = "L_" + std::to_string(Get(prefs, keys::CurrentFakeLevel)) + "_R_" +
                     std::to_string(Get(prefs, keys::CurrentLevel));
  if (timeTest) {
    char clock[48];
    std::snprintf(clock, sizeof clock, "  game %.1f s  real %.1f s", Time::GameTime(),
                  Time::RealTime());
    text += clock;
  }
  return text;
}

void DevManager::Update() {
  DragTab();
  // Set every frame, as the level counters and the time test's clock change without telling the
  // panel.
  if (Text* t = levelLabel.Get()) t->SetText(LevelText());
}

// The flag changes at once and the panel follows by tween, so TogglePanel during a slide reverses
// the target, starting from the current height.
void DevManager::SetShown(bool show) {
  shown = show;
  RectTransform* rt = panel.Get();
  if (!rt) return;
  const float from = rt->anchoredPosition.y;
  const float to = show ? shownY : hiddenY;
  Ref<RectTransform> ref(rt);
  // Runs on real time, so the slide takes slideSeconds even while SkipPhase has the game running
  // at a changed time scale. The Refs let the tween outlive the panel without touching it.
  To<float>(
      *this, [ref, from] { return ref ? ref->anchoredPosition.y : from; },
      [ref](float y) {
        if (RectTransform* r = ref.Get()) r->anchoredPosition.y = y;
      },
      to, slideSeconds)
      .SetRealTime();
}

// Follows the first touch only, from press to release. The press decides whether the tab is
// involved, movement beyond dragThreshold makes it a drag, and a release without a drag toggles
// the panel.
void DevManager::DragTab() {
  Input* in = Input::Current();
  GameObject* t = tab.Get();
  RectTransform* rt = panel.Get();
  if (!in || !t || !rt || in->touches().empty()) return;
  const Touch& touch = in->touches().front();
  if (touch.phase == TouchPhase::Began) {
    auto* trt = t->GetComponent<RectTransform>();
    pressOnTab_ = trt && trt->ScreenBounds().Contains(touch.position);
    dragging_ = false;
    pressAt_ = touch.position;
    // The later moves are measured from this start and not added up frame by frame, so rounding
    // does not build up.
    pressPanelX_ = rt->anchoredPosition.x;
    return;
  }
  if (!pressOnTab_) return;
  const Vec2 moved = touch.position - pressAt_;
  // Once set, this stays until the release, so dragging back to the starting point does not count
  // as a tap.
  if (!dragging_ && std::abs(moved.x) > dragThreshold) dragging_ = true;
  Canvas* canvas = GetComponent<Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
  // Touches are in screen pixels, the panel in canvas units: 100 pixels at a scale factor of 0.5
  // move it by 200 units.
  if (dragging_) rt->anchoredPosition.x = pressPanelX_ + moved.x / scale;
  if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
    if (!dragging_) TogglePanel();
    pressOnTab_ = dragging_ = false;
  }
}

void DevManager::SkipPhase() {
  GameManager* gm = GameManager::get();
  if (!gm || !gm->areWePlaying || gm->levelDecided) return;
  // With three phases, index 2 is the last, as 2 + 1 reaches 3. An empty composition also counts
  // as last and skips the level.
  const bool last =
      gm->currentPhaseIndex + 1 >= static_cast<int>(gm->currentLevelComposition.size());
  if (last) {
    LogInfo("Dev: level skipped");
    gm->GoToNextLevel(1);
    return;
  }
  // Fast and empty: nothing of the phase can be lost while the camera moves on; the next
  // phase's start restores the game speed.
  Time::SetTimeScale(skipTimeScale);
  if (LevelView* phase = gm->currentPhase.Get())
    for (const auto& o : phase->interactiveObjects)
      if (InteractiveObject* io = o.Get()) io->gameObject().SetActive(false);
  // Cleared before the call, so EndPhase starts with the flag down.
  gm->justFinishedPhase = false;
  gm->EndPhase(true);
  LogInfo("Dev: phase {} skipped", gm->currentPhaseIndex);
}

void DevManager::UnlockAllSkins() {
  DbManager* db = DbManager::get();
  if (!db) return;
  int unlocked = 0;
  // Taken by reference so the change lands in the database's own list. Skins already unlocked are
  // neither saved again nor counted.
  for (Skins& s : db->skins()) {
    if (s.unlocked) continue;
    s.unlocked = true;
    s.Save();
    ++unlocked;
  }
  LogInfo("Dev: {} skins unlocked", unlocked);
}

void DevManager::RefillTurbo() {
  // Without a shooter in the scene, the remaining time is written directly to the shared value.
  if (ShooterManager* s = ShooterManager::get())
    s->AddTurboTime();
  else
    *ShooterManager::powerModeRemainingTime = 20;
}

std::string DevManager::NextFinalHero() {
  DbManager* db = DbManager::get();
  if (!db) return {};
  std::vector<const Skins*> heroes;
  for (const Skins& s : db->skins())
    if (!s.isWeb) heroes.push_back(&s);
  if (heroes.empty()) return {};
  CurrentState& st = db->currentState();
  size_t next = 0;
  // The modulo wraps the last hero to the first: of three heroes, index 2 leads to 0. If the
  // equipped name matches none, next stays 0 and the first hero is taken.
  for (size_t i = 0; i < heroes.size(); ++i)
    if (heroes[i]->name == st.currentSkin) next = (i + 1) % heroes.size();
  st.currentSkin = heroes[next]->name;
  st.Save();
  LogInfo("Dev: the final scene shows {}", st.currentSkin);
  return st.currentSkin;
}

RigidbodyInterpolation DevManager::CycleInterpolation() {
  // The cast and Relabel's names both rely on the order None 0, Interpolate 1, Extrapolate 2.
  // Bodies created after this call are not changed by it.
  interpolation_ = (interpolation_ + 1) % 3;
  const auto mode = static_cast<RigidbodyInterpolation>(interpolation_);
  std::vector<Rigidbody*> bodies;
  FindObjectsOfType(bodies, true);
  for (Rigidbody* b : bodies) b->SetInterpolation(mode);
  LogInfo("Dev: interpolation {} on {} bodies", interpolation_, bodies.size());
  return mode;
}

void DevManager::ToggleWebsIgnoreCharacters() {
  *HookBehaviour::ignoreCharacters = !*HookBehaviour::ignoreCharacters;
}

void DevManager::ToggleCharacterMass() {
  massOverridden = !massOverridden;
  // People get the mass when they are created: from the next level on.
  CharacterBehaviour::overrideMass = massOverridden ? heavyCharacterMass : defaultMass_;
}

// Finds each button by its object's name and rewrites the captions that show a state. The others
// keep the text Create gave them.
void DevManager::Relabel() {
  auto name = [](int mode) {
    return mode == 0 ? "None" : mode == 1 ? "Interpolate" : "Extrapolate";
  };
  for (const Ref<Button>& b : buttons) {
    Button* button = b.Get();
    if (!button) continue;
    Text* t = button->gameObject().GetComponentInChildren<Text>();
    const std::string& n = button->gameObject().name();
    if (!t) continue;
    if (n == "Interpolation") t->SetText(std::string("Interp: ") + name(interpolation_));
    if (n == "Webs skip people")
      t->SetText(*HookBehaviour::ignoreCharacters ? "Webs skip people: on"
                                                  : "Webs skip people: off");
    if (n == "Time test") t->SetText(timeTest ? "Time test: on" : "Time test: off");
    if (n == "Heavy people") t->SetText(massOverridden ? "Heavy people: on" : "Heavy people: off");
  }
}

// The strings are the names by which the registry knows these members, so they are kept separately
// from the C++ names.
void RegisterDevtoolsComponents(ComponentRegistry& r) {
  r.Register<DevManager>("DevManager")
      .Field("shownY", &DevManager::shownY)
      .Field("hiddenY", &DevManager::hiddenY)
      .Field("slideSeconds", &DevManager::slideSeconds)
      .Field("skipTimeScale", &DevManager::skipTimeScale)
      .Operation("TogglePanel", &DevManager::TogglePanel)
      .Operation("SkipPhase", &DevManager::SkipPhase)
      .Operation("UnlockAllSkins", &DevManager::UnlockAllSkins)
      .Operation("RefillTurbo", &DevManager::RefillTurbo);
}

}  // namespace sr
