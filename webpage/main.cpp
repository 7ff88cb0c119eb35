// Sky Rescue in a browser page: the same game session as the desktop, stepped from the
// browser's animation frames, with the save folder in the browser's persistent storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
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
#include "platform/text/text.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "services/services.h"
#include "web/shooter_manager.h"
#include "web/web.h"

namespace {

constexpr const char* kSaveDir = "/save";
constexpr const char* kReplayFile = "/tmp/replay.json";

// clang-format off
// The save folder lives in IndexedDB (Emscripten's IDBFS layout): loaded before the game
// starts; every file the game changed in it is written back at the end of the frame that
// changed it (a database commit, a preferences write), in one transaction started at once.
// A page that goes away (reload, closed tab) cannot wait for a transaction, and the browser
// may drop one still running then: the files not yet confirmed also go, synchronously, into a
// journal in localStorage, which the next start lays over the IndexedDB copy.
EM_JS(void, sr_page_prepare, (), {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  var JOURNAL = 'skyrescue.save.journal';
  var save = {changed: {}, inflight: {}, writing: 0, flushes: 0, failures: 0,
              journaled: 0, restored: 0};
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
  var unconfirmed = function() {
    return Object.keys(save.changed).concat(Object.keys(save.inflight).filter(function(p) {
      return !save.changed[p];
    }));
  };
  save.pending = function() { return unconfirmed().length > 0; };
  save.flush = function(done) {
    var paths = Object.keys(save.changed);
    if (!paths.length) { if (done) done(); return; }
    save.changed = {};
    paths.forEach(function(p) { save.inflight[p] = (save.inflight[p] || 0) + 1; });
    var settle = function() {
      paths.forEach(function(p) { if (--save.inflight[p] <= 0) delete save.inflight[p]; });
    };
    IDBFS.getDB('/save', function(err, db) {
      var failed = function(e) {
        save.failures++;
        settle();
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
      tx.oncomplete = function() {
        save.writing--; save.flushes++; settle();
        if (done) done();
      };
      tx.onabort = tx.onerror = function(e) { save.writing--; failed(tx.error || e); };
      if (tx.commit) tx.commit();  // no more requests: commit now, not after this task
    });
  };
  var toBase64 = function(contents) {
    // MEMFS may hold a file as signed bytes.
    var bytes = new Uint8Array(contents.buffer, contents.byteOffset, contents.length);
    var s = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  var fromBase64 = function(text) {
    var s = atob(text), bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  };
  // Synchronous: the files no transaction has confirmed yet, as they are now.
  save.writeJournal = function() {
    var paths = unconfirmed();
    try { localStorage.removeItem(JOURNAL); } catch (e) {}  // never leave an older one
    if (!paths.length) return;
    var files = {};
    paths.forEach(function(path) {
      IDBFS.loadLocalEntry(path, function(e, entry) {
        files[path] = e ? null : {timestamp: entry.timestamp.getTime(), mode: entry.mode,
                                  contents: entry.contents ? toBase64(entry.contents) : null};
      });
    });
    try {
      localStorage.setItem(JOURNAL, JSON.stringify({id: Date.now() + '-' + Math.random(),
                                                    files: files}));
      save.journaled++;
    } catch (e) {
      console.error('save: cannot keep the unsaved files in localStorage: ' + e);
    }
  };
  // Lays the journal of the last page over the files IndexedDB gave, writes them back, and
  // drops the journal once they are written (unless a newer page wrote another meanwhile).
  var restoreJournal = function() {
    var text = null;
    try { text = localStorage.getItem(JOURNAL); } catch (e) {}
    if (!text) return;
    var journal;
    try { journal = JSON.parse(text); } catch (e) {
      console.error('save: the journal of unsaved files does not read: ' + e);
      localStorage.removeItem(JOURNAL);
      return;
    }
    Object.keys(journal.files || {}).forEach(function(path) {
      var f = journal.files[path];
      if (path.indexOf('/save/') !== 0) return;
      var report = function(e) { if (e) console.error('save: journal ' + path + ': ' + e); };
      if (!f) {
        if (FS.analyzePath(path).exists) IDBFS.removeLocalEntry(path, report);
        note(path);
        return;
      }
      var parent = path.substring(0, path.lastIndexOf('/'));
      if (parent) FS.mkdirTree(parent);
      var entry = {timestamp: new Date(f.timestamp), mode: f.mode};
      if (f.contents !== null) entry.contents = fromBase64(f.contents);
      IDBFS.storeLocalEntry(path, entry, report);
      note(path);
      save.restored++;
    });
    save.flush(function() {
      try {
        var now = JSON.parse(localStorage.getItem(JOURNAL) || 'null');
        if (now && now.id === journal.id) localStorage.removeItem(JOURNAL);
      } catch (e) {}
    });
  };
  // A hidden or closing page is a phone app sent away: the game saves what it holds, at once.
  var away = function(hidden, closing) {
    try {
      if (Module.calledRun) Module._sr_page_visibility(hidden ? 1 : 0);
    } finally {
      save.flush();
      if (closing) save.writeJournal();
    }
  };
  document.addEventListener('visibilitychange', function() { away(document.hidden, false); });
  window.addEventListener('pagehide', function() { away(true, true); });
  var replay = new URLSearchParams(location.search).get('replay');
  FS.syncfs(true, function(err) {
    if (err) console.error('save: cannot load the saved game: ' + err);
    restoreJournal();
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
EM_JS(int, sr_page_journal_restored, (), { return Module.srSave.restored; });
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
  int savedCoins = -1;    // the balance the page last saw saved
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

// A phone app sent away saves the coins of the level then; a page cannot count on being heard
// when it goes, so a balance the player has seen change is saved at the end of that frame.
void SaveSeenCoins() {
  sr::CurrencyManager* c = sr::CurrencyManager::get();
  if (!c || page.replaying) return;
  if (page.savedCoins >= 0 && c->currentCoins() != page.savedCoins) c->SaveEarnedCoins();
  page.savedCoins = c->currentCoins();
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
  SaveSeenCoins();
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
  j["journalRestored"] = sr_page_journal_restored();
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
  // The texts on screen: how many, how many in kana or Han, and those with a character that
  // no packed font has.
  j["language"] = sr::TextLanguage();
  std::vector<sr::Text*> texts;
  sr::FindObjectsOfType(texts);
  int shown = 0, cjk = 0;
  nlohmann::json unreadable = nlohmann::json::array();
  for (sr::Text* t : texts) {
    if (t->text.empty() || t->lastLayout().glyphs.empty()) continue;
    ++shown;
    // UTF-8 lead bytes E3..E9 begin U+3000..U+9FFF: kana, CJK marks and Han.
    if (std::any_of(t->text.begin(), t->text.end(), [](char c) {
          const auto b = static_cast<unsigned char>(c);
          return b >= 0xE3 && b <= 0xE9;
        }))
      ++cjk;
    if (!t->lastLayout().missing.empty()) unreadable.push_back(t->text);
  }
  j["texts"] = {{"shown", shown}, {"cjk", cjk}, {"unreadable", unreadable}};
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
