// The content checker: loads every scene and template and the shipped database, checks
// every reference between them, warns on content pitfalls, then plays every shipped level
// with the autoplay bot. Exit 0 when nothing failed.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/data.h"
#include "data/vardo_utilities.h"
#include "flow/flow.h"
#include "flow/level_math.h"
#include "game/game.h"
#include "level_runs.h"
#include "placeholder_weights.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "text_checks.h"

namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;

// Collects the outcome of the checks. Errors decide the exit code and whether the levels are
// played; warnings do neither.
struct Report {
  std::set<std::string> pending;  // checks reported as warnings (modules not in yet)
  int errors = 0, warnings = 0;
  // The check name is matched against the --pending list, so with "--pending Text" a missing text
  // key is printed as a warning and the levels are still played.
  void Error(const std::string& check, const std::string& where, const std::string& what) {
    if (pending.count(check)) return Warn(where, what + " (pending: " + check + ")");
    ++errors;
    std::printf("error: %s: %s\n", where.c_str(), what.c_str());
  }
  void Warn(const std::string& where, const std::string& what) {
    ++warnings;
    std::printf("warning: %s: %s\n", where.c_str(), what.c_str());
  }
};

// Calls fn(object, path) for every object of a file's tree.
template <class Fn>
void Walk(const json& obj, const std::string& path, Fn&& fn) {
  if (!obj.is_object()) return;
  // An object without a name goes by its template's, and one with neither by "?", so the path in a
  // message has a part for each level of the tree.
  const std::string name = obj.value("name", obj.value("template", std::string("?")));
  const std::string here = path.empty() ? name : path + "/" + name;
  fn(obj, here);
  if (obj.contains("children") && obj["children"].is_array())
    for (const json& c : obj["children"]) Walk(c, here, fn);
}

// Finds the first component of the type written on this object itself; those it would inherit from
// its template are not looked up. The pointer leads into obj and is valid only while that document
// lives.
const json* Component(const json& obj, const std::string& type) {
  if (!obj.contains("components") || !obj["components"].is_array()) return nullptr;
  for (const json& c : obj["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// The names that references are checked against. The order of filling matters: text keys come from
// the database before CheckTexts runs, and templates and hero models are complete before the
// database rows are compared with them.
struct Content {
  std::set<std::string> templates;
  std::set<std::string> heroModels;  // the final scene's hero models, by name
  std::set<std::string> textKeys;
};

// Needs content.textKeys filled already, or every key would be reported. An absent or empty key
// means no text and passes.
void CheckTexts(const json& root, const std::string& file, const Content& content, Report& r) {
  Walk(root, "", [&](const json& o, const std::string& path) {
    for (const char* type : {"AutoLocalizedText"}) {
      const json* c = Component(o, type);
      if (!c || !c->contains("localizedKey")) continue;
      const std::string key = c->value("localizedKey", "");
      if (!key.empty() && !content.textKeys.count(key))
        r.Error("Text", file + ": " + path, "text key \"" + key + "\" is not in LocalizedText");
    }
    if (const json* lv = Component(o, "LevelView")) {
      const std::string key = lv->value("tutorialText", "");
      if (!key.empty() && !content.textKeys.count(key))
        r.Error("Text", file + ": " + path, "tutorialText \"" + key + "\" is not in LocalizedText");
    }
  });
}

// Looks at a LevelView on the root object only; a file without one is not a phase and is passed
// over. Both findings are warnings, so they never fail the run.
void CheckPhase(const json& root, const std::string& file, Report& r) {
  const json* lv = Component(root, "LevelView");
  if (!lv) return;
  const std::string where = file + ": " + root.value("name", "?");
  if ((lv->value("hooksFromLeft", false) || lv->value("hooksFromRight", false)) &&
      (!lv->contains("lateralHookHeights") || (*lv)["lateralHookHeights"].size() < 2))
    r.Warn(where + "/LevelView", "lateral phase with fewer than two lateralHookHeights");
  // An object interactive from the start placed before the phase's other objects takes
  // the first release and leaves the others waiting.
  bool sawOther = false;
  if (root.contains("children"))
    for (const json& c : root["children"]) {
      const json* h = Component(c, "HookingObject");
      if (!h) continue;
      // Only the first HookingObject among the children can warn, as sawOther is set after it. An
      // interactive A followed by B warns; B followed by an interactive A does not, nor does A
      // alone.
      if (h->value("interactiveSinceStartup", false) && !sawOther) {
        bool later = false;
        // Any other HookingObject found here must come later in the list, because sawOther is
        // still false and so none came before.
        for (const json& d : root["children"])
          if (&d != &c && Component(d, "HookingObject")) later = true;
        if (later)
          r.Warn(where + "/" + c.value("name", "?"),
                 "interactiveSinceStartup object before the phase's other objects");
      }
      sawOther = true;
    }
}

// The managers the game reaches through their scene-wide get(): a scene with a game manager
// must hold each (those that wait inactive register when they wake).
const char* const kGameSingletons[] = {
    "DbManager",
    "FxManager",
    "CurrencyManager",
    "ShooterManager",
    "SoundManager",
    "UIManager",
    "ScoreManager",
    "FinalSceneManager",
    "CharacterSkinCatalogue",
    "FollowCamera",
    "EmojiBubbleController",
};

// Examines the live components, not the file, so it has to run right after the scene is loaded.
void CheckSingletons(const sr::ComponentRegistry& registry, const std::string& file, Report& r) {
  std::vector<sr::Component*> all;
  sr::FindObjectsOfType(all, true);
  auto holds = [&](const std::string& name) {
    const sr::ComponentType* t = registry.Find(name);
    // A name the registry doesn't know counts as not held: for a listed manager that is an error,
    // for GameManager it skips the whole check.
    if (!t) return false;
    for (const sr::Component* c : all)
      if (t->isInstance(c)) return true;
    return false;
  };
  if (!holds("GameManager")) return;
  for (const char* name : kGameSingletons)
    if (!holds(name))
      r.Error("Singleton", file, std::string("no ") + name + " (the game reaches it by get())");
}

// Turns one part of a level's composition into a template name: "12" gives "Phase_12", while a
// part starting with 'c' goes through ConnectorKey. LevelHazards builds names by the same rule, so
// the two must change together.
std::string PhaseTemplate(const std::string& part) {
  if (!part.empty() && part[0] == 'c') return "Phase_Connector_" + sr::ConnectorKey(part);
  return "Phase_" + part;
}

}  // namespace

int main(int argc, char** argv) {
  Report r;
  bool play = true;
  stdfs::path assets = SR_ASSET_DIR;
  std::string worker, doc, pending;
  bool verbose = false;
  // The default for personLevels is about a thousand million, more than the number of levels, so
  // without the option each level gets its person-like runs.
  int seeds = 10, personLevels = 1 << 30;
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // worker.
  int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  CLI::App app{"Checks every scene, template and database reference, then plays every level.",
               "content_checker"};
  app.add_option("--pending", pending, "checks reported as warnings (modules not in yet)")
      ->type_name("Check,Check");
  app.add_flag("--no-play", [&](int64_t) { play = false; }, "skip playing the levels");
  app.add_option("--assets", assets, "the asset folder (default: the build's)")->type_name("DIR");
  app.add_option("--seeds", seeds, "person-like runs of each level (default 10)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--person-levels", personLevels, "person-like runs for the first N levels only")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--jobs", workers, "worker processes (default: cores, at most 8)")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  app.add_option("--levels-doc", doc, "write the table of levels as markdown")->type_name("FILE");
  app.add_option("--worker", worker, "play one share of the levels (used by the checker itself)")
      ->type_name("I:S:P,...");
  app.add_flag("--verbose", verbose, "with --worker: the game's debug lines and the bot's taps");
  // Returns from main on a bad option and also after --help, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  if (!pending.empty())
    for (const std::string& p : sr::Split(pending, ',')) r.pending.insert(p);
  // A child started by PlayInParallel ends here. It leaves before the checks and the scratch
  // folder, and its standard output carries the result lines the parent reads.
  if (!worker.empty()) return RunWorker(worker, assets, verbose);
  sr::SetLogPrintLevel(sr::LogLevel::Error);
  // The process id keeps checkers that run at the same time apart. The folder is emptied first,
  // since ids are reused and an earlier run may have left files.
  const stdfs::path save =
      stdfs::temp_directory_path() / ("sr_checker_" + std::to_string(::getpid()));
  stdfs::remove_all(save);
  stdfs::create_directories(save);

  // ---- the database
  Content content;
  sr::fs::SetSaveDir(save);
  sr::Prefs prefs(save / "prefs.json");
  // From here the run's prefs are this local object; the pointer is taken back once the checks are
  // done.
  sr::Prefs::SetRun(&prefs);
  std::vector<sr::Level> levels;
  {
    // Opens the database in a block of its own, so that it and the engine are gone before the
    // levels are played. The engine is declared later and therefore destroyed first, while the
    // database still exists.
    sr::DbManager db(nullptr, &prefs);
    if (auto texts = db.GetTable<sr::LocalizedText>()) {
      for (const auto& t : *texts) content.textKeys.insert(t.key);
      for (const std::string& p : sr::checker::EmptyTextColumns(*texts))
        r.Error("Text", "LocalizedText", p);
    }
    // Copied out, because the levels are needed for playing after db is gone.
    if (auto rows = db.GetTable<sr::Level>()) levels = *rows;
    sr::Engine engine(sr::EngineConfig{.assetDir = assets});
    sr::SetGameLayers();
    // Component types must be registered before any screen, template or scene is loaded, since the
    // files name them by type.
    sr::RegisterGameComponents(engine.registry());
    if (!sr::LoadScreenTemplates(engine)) r.Error("Screen", "screens", "a screen was refused");
    // ---- every template (the loader names file, object and key of anything unknown)
    int errorsLogged = 0;
    std::string lastError;
    // Loading can succeed and still log an error, so the checks below compare the count before and
    // after each load. The sink holds references to these two locals and must be removed before
    // they go out of scope.
    const int sink = sr::AddLogSink([&](sr::LogLevel level, std::string_view m) {
      if (level >= sr::LogLevel::Error) {
        ++errorsLogged;
        lastError = m;
      }
    });
    for (const std::string& name : engine.TemplateNames()) {
      // Recorded even if loading fails below, so a broken template is reported once and not again
      // by each reference to it.
      content.templates.insert(name);
      const int before = errorsLogged;
      if (!engine.GetTemplate(name) || errorsLogged > before)
        r.Error("Template", "template " + name, lastError.empty() ? "refused" : lastError);
    }
    for (const auto& f : stdfs::recursive_directory_iterator(assets)) {
      if (f.path().extension() != ".json") continue;
      std::ifstream in(f.path());
      // With exceptions turned off, a syntax error gives a discarded value, and one bad file
      // doesn't stop the others from being checked.
      json j = json::parse(in, nullptr, false);
      const std::string file = stdfs::relative(f.path(), assets).string();
      if (j.is_discarded()) {
        r.Error("Json", file, "not valid JSON");
        continue;
      }
      // A file with an "objects" array holds several root objects; any other file is taken as a
      // single tree. Phase checks and the search for hero models apply to the second kind only.
      if (j.contains("objects") && j["objects"].is_array()) {
        for (const json& o : j["objects"]) CheckTexts(o, file, content, r);
      } else {
        CheckTexts(j, file, content, r);
        CheckPhase(j, file, r);
        Walk(j, "", [&](const json& o, const std::string&) {
          const json* fs = Component(o, "FinalSceneManager");
          if (!fs || !fs->contains("hero") || !(*fs)["hero"].is_array()) return;
          for (const json& h : (*fs)["hero"]) {
            if (!h.is_string()) continue;
            const std::string path = h.get<std::string>();
            // Keeps what follows the last slash: "a/b/Hero" gives "Hero". Without a slash rfind
            // returns npos, and adding 1 wraps to 0, which keeps the whole string.
            content.heroModels.insert(path.substr(path.rfind('/') + 1));
          }
        });
      }
    }
    // ---- the scenes: built in a scratch scene, so every binding and setting is checked
    json build;
    {
      std::ifstream in(assets / "scenes" / "build.json");
      build = json::parse(in, nullptr, false);
    }
    if (build.is_discarded() || !build.contains("scenes")) {
      r.Error("Scene", "scenes/build.json", "missing or not valid");
    } else {
      for (const json& s : build["scenes"]) {
        const std::string file = "scenes/" + s.get<std::string>() + ".json";
        // Each scene is loaded with the checker's database as the shared one. It is set back to
        // null afterwards, so the pointer doesn't outlive db.
        sr::DbManager::shared = &db;
        const int before = errorsLogged;
        sr::LoadResult res = engine.LoadSceneFileNow(assets / file);
        // A failed load reports its own list of errors. A load that passed but logged errors is
        // reported once, with the last message.
        if (!res.ok)
          for (const std::string& e : res.errors) r.Error("Scene", file, e);
        else if (errorsLogged > before)
          r.Error("Scene", file, lastError);
        CheckSingletons(engine.registry(), file, r);
        sr::DbManager::shared = nullptr;
      }
    }
    // Done after the last check that reads errorsLogged and while the captured locals still exist.
    sr::RemoveLogSink(sink);
    for (const std::string& p : CheckPlaceholderWeights(assets)) r.Error("Placeholder", "items", p);
    // ---- templates the code names by default (a scene that sets nothing uses them)
    for (const sr::ComponentType* t : engine.registry().NamedTypes()) {
      // A type without a create function can't be instantiated, so it has no defaults to read.
      if (!t->create) continue;
      // A bare instance, attached to no object, whose fields hold just the values the code gives
      // them. The pointer owns it and frees it after its fields are read.
      std::unique_ptr<sr::Component> c(t->create());
      for (const sr::FieldInfo& f : t->fields) {
        if (!f.templates) continue;
        std::vector<std::string> names;
        f.templates(*c, names);
        for (const std::string& name : names)
          if (!name.empty() && !content.templates.count(name))
            r.Error("DefaultTemplate", t->name + "." + f.name,
                    "names the template \"" + name + "\" by default, but there is none");
      }
    }
    // ---- database references
    for (const sr::Level& l : levels)
      for (const std::string& part : sr::SplitComposition(l.composition))
        if (!content.templates.count(PhaseTemplate(part)))
          r.Error("Composition", "Level " + std::to_string(l.id),
                  "composition \"" + l.composition + "\" names \"" + part + "\": no template " +
                      PhaseTemplate(part));
    // levelName may be a full template name or the part after "Phase_"; either is enough.
    for (const auto& c : db.dailyChallenges())
      if (!content.templates.count(c.levelName) && !content.templates.count("Phase_" + c.levelName))
        r.Error("DailyChallenge", "DailyChallenge " + std::to_string(c.id),
                "levelName \"" + c.levelName + "\" has no template");
    for (const auto& s : db.skins()) {
      // A hero skin may be a template or a model of the final scene. A web skin needs a template:
      // sharing its name with a hero model doesn't help.
      if (content.templates.count(s.name) || (!s.isWeb && content.heroModels.count(s.name)))
        continue;
      if (s.isWeb)
        r.Error("WebSkin", "Skins " + s.name, "web skin with no web-pack template");
      else
        r.Error("HeroSkin", "Skins " + s.name,
                "hero skin with no model (a template or a final-scene hero)");
    }
  }
  sr::Prefs::SetRun(nullptr);
  std::printf("checked %zu templates, %zu levels: %d errors, %d warnings\n",
              content.templates.size(), levels.size(), r.errors, r.warnings);

  // ---- the screens a player meets, in every language: every word shown is the table's
  if (play && r.errors == 0)
    for (const std::string& p : sr::checker::ScreenTextsNotInTheTable(assets, save / "texts"))
      r.Error("Text", "on screen", p);

  // ---- every level, played by the bot: the exact bot once (seed 1), the person-like bot
  // `seeds` times; each run starts its level afresh, so no level's draws depend on another's.
  int unplayable = 0;
  // Errors from the on-screen texts count here too, so levels are played only when everything
  // before them passed.
  if (play && r.errors == 0) {
    std::vector<Job> jobs;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
      // Jobs carry the position in levels, not the level's id. With 10 seeds a level gets 11 jobs:
      // one exact and ten person-like.
      jobs.push_back({i, 1, false});
      if (i < personLevels)
        for (int seed = 1; seed <= seeds; ++seed)
          jobs.push_back({i, static_cast<uint64_t>(seed), true});
    }
    std::error_code ec;
    // The workers are this same program, so its real path is needed whatever the current folder.
    // If the link can't be read, argv[0] stands in.
    const stdfs::path self = stdfs::read_symlink("/proc/self/exe", ec);
    std::vector<Outcome> outcomes =
        PlayInParallel(jobs, workers, assets, ec ? std::string(argv[0]) : self.string());
    std::vector<LevelRow> rows(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
      rows[i].level = levels[i];
      rows[i].hazards = LevelHazards(levels[i].composition, assets);
    }
    // Keyed by the message alone: the same text from several levels or seeds is printed once, with
    // the first outcome that brought it.
    std::set<std::string> errorsSeen;
    for (const Outcome& o : outcomes) {
      LevelRow& row = rows[static_cast<size_t>(o.job.index)];
      for (const std::string& e : o.errors)
        if (errorsSeen.insert(e).second) {
          std::printf("error: level %d%s: %s\n", o.job.index + 1,
                      o.job.person ? " (person-like)" : "", e.c_str());
          // Messages from person-like runs are shown but do not fail the check.
          if (!o.job.person) ++r.errors;
        }
      if (o.job.person) {
        ++row.personRuns;
        // A run cut off before a result counts as played but not won, which lowers the rate.
        row.personWins += o.finished && o.result.won ? 1 : 0;
      } else {
        row.exact = o;
      }
    }
    std::printf("%-6s %-28s %-5s %5s %6s %8s %7s\n", "level", "phases", "won", "webs", "coins",
                "seconds", "person");
    for (const LevelRow& row : rows) {
      const sr::LevelResult& l = row.exact.result;
      // With 30 earned and a reward of 50, a win must bring at least 80 coins; 70 would be unpaid.
      // A lost level is not tested.
      const bool unpaid = l.won && l.coins < l.earned + l.reward;
      // The first reason that applies is shown. Not finished comes first, because the result holds
      // nothing to judge then. An empty text means the level is in order, and the count below
      // tests its first character.
      const char* why = !row.exact.finished ? "  <- not finished by the bot"
                        : !l.won
                            ? (l.abandoned ? "  <- given up by the bot" : "  <- not won by the bot")
                        : l.webs == 0 ? "  <- won with no web"
                        : unpaid      ? "  <- reward not credited to the database"
                                      : "";
      unplayable += *why ? 1 : 0;
      std::printf("%-6d %-28s %-5s %5d %6d %8.1f %7s%s\n", row.level.id,
                  row.level.composition.c_str(), l.won ? "yes" : "NO", l.webs, l.coins,
                  l.gameSeconds, row.Rate().c_str(), why);
      if (unpaid)
        std::printf(
            "error: level %d: %d coins reached the database, %d earned in play + %d reward\n",
            row.level.id, l.coins, l.earned, l.reward);
    }
    // The curve a person should meet: an easy start, no wall.
    for (const LevelRow& row : rows) {
      if (row.personRuns == 0) continue;
      // Winning 8 of 10 warns for level 10 but not for level 11; 3 of 10 warns for either. These
      // lines are advice and leave the exit code alone.
      const double rate = double(row.personWins) / row.personRuns;
      if ((row.level.id <= 10 && rate < 0.9) || rate < 0.4)
        std::printf("warning: level %d: the person-like bot wins %s (first ten: 90%%, all: 40%%)\n",
                    row.level.id, row.Rate().c_str());
    }
    // The table is written only when the levels were played, so --no-play or an earlier error
    // leaves the document as it was.
    if (!doc.empty()) WriteLevelsDoc(doc, rows, seeds);
    std::fflush(stdout);
  }
  stdfs::remove_all(save);
  // An unplayable level fails the run even when no error was counted.
  if (r.errors > 0 || unplayable > 0) {
    std::printf("content check FAILED: %d errors, %d levels the bot cannot win or was not paid\n",
                r.errors, unplayable);
    return 1;
  }
  std::printf("content check passed\n");
  return 0;
}
