// Sky Rescue in a browser page: the same game session as the desktop, stepped from the
// browser's animation frames, with the save folder in the browser's persistent storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "autoplay/autoplay.h"
#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "game/game.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "services/services.h"
#include "web/web.h"

namespace {

constexpr const char* kSaveDir = "/save";
constexpr const char* kReplayFile = "/tmp/replay.json";

// clang-format off
// The save folder lives in IndexedDB (Emscripten's IDBFS layout): loaded before the game
// starts; every file the game changed in it is written back at the end of the frame that
// changed it (a database commit, a preferences write), in one transaction started at once, so
// that a reload or a closing tab right after it still finds it. Also when the page is hidden.
EM_JS(void, sr_page_prepare, (), {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  var save = {changed: {}, writing: 0, flushes: 0, failures: 0};
  Module.srSave = save;
  var note = function(path) {
    if (typeof path === 'string' && path.indexOf('/save/') === 0) save.changed[path] = true;
  };
  var wrap = function(name, pathsOf) {
    var real = FS[name];
    FS[name] = function() {
      var result = real.apply(FS, arguments);
      pathsOf(arguments).forEach(note);
      return result;
    };
  };
  wrap('write', function(a) { return [a[0] && a[0].path]; });
  wrap('truncate', function(a) { return [a[0]]; });
  wrap('ftruncate', function(a) { var s = FS.getStream(a[0]); return [s && s.path]; });
  wrap('rename', function(a) { return [a[0], a[1]]; });
  wrap('unlink', function(a) { return [a[0]]; });
  wrap('mkdir', function(a) { return [a[0]]; });
  save.pending = function() { return save.writing > 0 || Object.keys(save.changed).length > 0; };
  save.flush = function() {
    var paths = Object.keys(save.changed);
    if (!paths.length) return;
    save.changed = {};
    IDBFS.getDB('/save', function(err, db) {
      var failed = function(e) {
        save.failures++;
        paths.forEach(note);  // tried again with the next flush
        console.error('save: cannot write the saved game: ' + e);
      };
      if (err) return failed(err);
      var tx;
      try { tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'); } catch (e) { return failed(e); }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      paths.forEach(function(path) {
        IDBFS.loadLocalEntry(path, function(e, entry) {
          if (e) store.delete(path);  // removed (or renamed away) since
          else store.put(entry, path);
        });
      });
      save.writing++;
      tx.oncomplete = function() { save.writing--; save.flushes++; };
      tx.onabort = tx.onerror = function(e) { save.writing--; failed(tx.error || e); };
    });
  };
  // A hidden or closing page is a phone app sent away: the game saves what it holds, at once.
  var away = function(hidden) {
    if (Module.calledRun) Module._sr_page_visibility(hidden ? 1 : 0);
    save.flush();
  };
  document.addEventListener('visibilitychange', function() { away(document.hidden); });
  window.addEventListener('pagehide', function() { away(true); });
  var replay = new URLSearchParams(location.search).get('replay');
  FS.syncfs(true, function(err) {
    if (err) console.error('save: cannot load the saved game: ' + err);
    if (!replay) { Module._sr_page_start(0); return; }
    fetch(replay).then(function(r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.text();
    }).then(function(text) {
      FS.writeFile('/tmp/replay.json', text);
      Module._sr_page_start(1);
    }).catch(function(e) { console.error('replay ' + replay + ': ' + e); });
  });
});
EM_JS(void, sr_page_flush, (), { Module.srSave.flush(); });
EM_JS(int, sr_page_flushes, (), { return Module.srSave.flushes; });
EM_JS(int, sr_page_save_pending, (), { return Module.srSave.pending() ? 1 : 0; });
EM_JS(int, sr_page_audio_running, (), {
  return Module.srAudio && Module.srAudio.ctx.state === 'running' ? 1 : 0;
});
// clang-format on

struct Page {
  std::unique_ptr<sr::GameSession> session;
  sr::LevelLog* log = nullptr;
  bool replaying = false;
  bool replayDone = false;
  sr::ReplayFile replay, reached;
  double landingMs = -1;  // since the page's navigation began
  std::string status;
};
Page page;

// A point in game pixels (y up) in the canvas's CSS pixels (y down from its top-left).
nlohmann::json ToPage(sr::Window& w, sr::Vec2 p) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double scale = cssW > 0 ? w.drawableWidth() / cssW : 1;
  const sr::Rect area = w.gameArea();
  return {{"x", (area.x + p.x) / scale}, {"y", (w.drawableHeight() - (area.y + p.y)) / scale}};
}

bool LandingShown() {
  std::vector<sr::Button*> buttons;
  sr::FindObjectsOfType(buttons);
  for (sr::Button* b : buttons) {
    if (b->gameObject().name() != "PlayButton" || !b->IsInteractable()) continue;
    if (sr::RectTransform* rt = b->gameObject().GetComponent<sr::RectTransform>())
      if (rt->ScreenBounds().width > 0) return true;
  }
  return false;
}

// A replay's end state is read right after its last logic frame, as the desktop game does,
// even when one picture runs several frames.
void AfterLogicFrame() {
  sr::GameSession& s = *page.session;
  if (!page.replaying || page.replayDone || s.input().frameCount() < page.replay.endFrame) return;
  page.replayDone = true;
  page.reached = page.replay;
  sr::NoteEndState(s, page.reached);
  std::printf("replay %s at frame %lld\n",
              sr::SameEndState(page.reached, page.replay) ? "matches" : "DIFFERS",
              static_cast<long long>(page.reached.endFrame));
}

void Tick() {
  sr::GameSession& s = *page.session;
  if (!s.Frame(AfterLogicFrame)) {
    emscripten_cancel_main_loop();
    return;
  }
  if (page.landingMs < 0 && LandingShown()) {
    page.landingMs = emscripten_get_now();
    std::printf("landing screen after %.0f ms\n", page.landingMs);
  }
  if (page.replayDone) emscripten_cancel_main_loop();  // the end picture stays
  sr_page_flush();
}

nlohmann::json EndState(const sr::ReplayFile& r) {
  return {{"frame", r.endFrame},
          {"coins", r.endCoins},
          {"level", r.endLevel},
          {"fakeLevel", r.endFakeLevel},
          {"realLevel", r.endRealLevel}};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void sr_page_start(int replaying) {
  sr::GameOptions o;
  o.headless = false;
  o.assetDir = "/assets";
  o.saveDir = kSaveDir;
  if (replaying) {
    std::string error;
    if (!sr::ReadReplay(kReplayFile, page.replay, error)) {
      std::fprintf(stderr, "replay: %s\n", error.c_str());
      return;
    }
    // A replay plays on a save of its own, never on the player's.
    o.saveDir = "/tmp/replay-save";
    o.seed = page.replay.seed;
    o.startLevel = page.replay.startLevel;
    page.replaying = true;
  }
  std::string error;
  page.session = sr::GameSession::Create(o, error);
  if (!page.session) {
    std::fprintf(stderr, "skyrescue: %s\n", error.c_str());
    return;
  }
  if (replaying) sr::BeginReplay(*page.session, page.replay);
  page.log = &sr::LevelLog::Create();
  page.session->Start();
  emscripten_set_main_loop(Tick, 0, false);  // the browser's animation frames
}

// The page was hidden (or is closing) or shown again: what a phone app hears when it goes to
// the background and comes back. The coins of the level so far are saved then.
EMSCRIPTEN_KEEPALIVE void sr_page_visibility(int hidden) {
  if (!page.session) return;
  const bool paused = hidden != 0;
  if (sr::CurrencyManager* c = sr::CurrencyManager::get()) c->OnApplicationPause(paused);
  if (sr::ShooterManager* s = sr::ShooterManager::get()) s->OnApplicationPause(paused);
  if (sr::VardoAdsManager* a = sr::VardoAdsManager::get()) a->OnApplicationPause(paused);
  page.session->prefs().Flush();
}

// What the page shows, for the page's own scripts and its tests (it changes nothing).
EMSCRIPTEN_KEEPALIVE const char* skyrescue_status(int withStored) {
  nlohmann::json j;
  if (!page.session) {
    j["started"] = false;
    page.status = j.dump();
    return page.status.c_str();
  }
  sr::GameSession& s = *page.session;
  sr::Window* w = s.window();
  j["started"] = true;
  j["frame"] = s.input().frameCount();
  j["scene"] = sr::SceneManager::ActiveSceneIndex();
  j["landingMs"] = page.landingMs;
  j["audio"] = sr_page_audio_running() ? "running" : "waiting";
  j["saveFlushes"] = sr_page_flushes();
  j["savePending"] = sr_page_save_pending() != 0;
  j["screen"] = {{"width", sr::Screen::width()}, {"height", sr::Screen::height()}};
  if (w) {
    j["drawable"] = {{"width", w->drawableWidth()}, {"height", w->drawableHeight()}};
    j["devicePixelRatio"] = emscripten_get_device_pixel_ratio();
  }
  if (withStored) {  // opens the database file: only when asked
    sr::DbManager db(nullptr, &s.prefs());
    j["storedCoins"] = db.coins().amount;
  }
  if (sr::CurrencyManager* c = sr::CurrencyManager::get()) j["coins"] = c->currentCoins();
  if (sr::GameManager* gm = sr::GameManager::get()) {
    j["level"] = gm->currentFakeLevelIndex + 1;
    j["playing"] = gm->areWePlaying;
    j["decided"] = gm->levelDecided;
    j["phase"] = gm->currentPhaseIndex;
    j["phases"] = gm->numOfPhases;
    j["secured"] = gm->securedObjects;
  }
  if (sr::ShooterManager* shooter = sr::ShooterManager::get()) j["webs"] = shooter->throwCount;
  nlohmann::json levels = nlohmann::json::array();
  for (const sr::LevelResult& r : page.log->results)
    levels.push_back({{"number", r.number}, {"won", r.won}, {"webs", r.webs}, {"coins", r.coins}});
  j["levels"] = levels;
  nlohmann::json objects = nlohmann::json::array(), buttons = nlohmann::json::array();
  if (w) {
    sr::Camera* cam = sr::Camera::main();
    std::vector<sr::HookingObject*> all;
    sr::FindObjectsOfType(all);
    for (sr::HookingObject* o : all) {
      if (!cam || o->isTemplate || !o->objectActivated) continue;
      // Where a player touches: a person's middle (its origin is at the feet).
      sr::Vec3 at = o->transform().position();
      if (sr::Figure* f = o->gameObject().GetComponentInChildren<sr::Figure>())
        at = f->bounds().center;
      const sr::Vec3 sp = cam->WorldToScreenPoint(at);
      if (sp.z <= 0) continue;
      nlohmann::json e = ToPage(*w, {sp.x, sp.y});
      e["name"] = o->gameObject().name();
      e["person"] = o->gameObject().CompareTag("Character");
      e["webs"] = o->activeHooks.size();
      e["weight"] = o->objectWeight;
      e["saved"] = o->isSaved;
      objects.push_back(e);
    }
    std::vector<sr::Button*> all2;
    sr::FindObjectsOfType(all2);
    for (sr::Button* b : all2) {
      sr::RectTransform* rt = b->gameObject().GetComponent<sr::RectTransform>();
      if (!b->IsInteractable() || !rt) continue;
      const sr::Rect r = rt->ScreenBounds();
      if (r.width <= 0 || r.height <= 0) continue;
      nlohmann::json e = ToPage(*w, {r.x + r.width / 2, r.y + r.height / 2});
      e["name"] = b->gameObject().name();
      buttons.push_back(e);
    }
  }
  j["objects"] = objects;
  j["buttons"] = buttons;
  if (page.replaying) {
    j["replay"] = {{"done", page.replayDone}, {"recorded", EndState(page.replay)}};
    if (page.replayDone) {
      j["replay"]["reached"] = EndState(page.reached);
      j["replay"]["matches"] = sr::SameEndState(page.reached, page.replay);
    }
  }
  page.status = j.dump();
  return page.status.c_str();
}

}  // extern "C"

int main() {
  sr::SetLogPrintLevel(sr::LogLevel::Warning);
  sr_page_prepare();  // the game starts once the saved game is loaded (sr_page_start)
  return 0;
}
