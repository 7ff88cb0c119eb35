/*
 * Plays levels with the autoplay bot and gathers what came of them. PlayInParallel splits the jobs
 * among child processes of the checker; each child runs RunWorker, which plays its share through
 * PlayLevel and prints the results as text lines, and the parent turns these back into outcomes. A
 * job's key ties the two ends together, so the printing and reading sides must change in step. The
 * rest works from the template files: LevelHazards gathers labels for what a level holds, and
 * WriteLevelsDoc puts them in a table beside the results.
 */
#include "level_runs.h"
#include "data/vardo_utilities.h"
#include "flow/level_math.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "flow/flow.h"
#include "game/game.h"
#include "platform/log/log.h"

namespace stdfs = std::filesystem;
using nlohmann::json;

namespace {
// Four minutes of game time: longer than any level, shorter than the bot's giving up.
constexpr long kMaxFrames = 60L * 60 * 4;
}  // namespace

// Plays one level in a session of its own with a new save folder. If the session can't be created,
// the outcome carries the error and is left unfinished.
Outcome PlayLevel(const Job& job, const stdfs::path& assets) {
  Outcome out;
  out.job = job;
  // The suffix matters: the exact run and the person-like run of a level can both have seed 1, and
  // without "p" or "x" they would share a folder.
  const stdfs::path save =
      stdfs::temp_directory_path() /
      ("sr_level_" + std::to_string(::getpid()) + "_" + std::to_string(job.index) + "_" +
       std::to_string(job.seed) + (job.person ? "p" : "x"));
  stdfs::remove_all(save);
  stdfs::create_directories(save);
  sr::GameOptions o;
  o.saveDir = save;
  o.assetDir = assets;
  o.seed = job.seed;
  o.startLevel = job.index;
  o.services.adPolicy = sr::AdPolicy::Watch;
  std::string error;
  {
    // The session lives in an inner block so that it is destroyed before its save folder is
    // removed.
    auto session = sr::GameSession::Create(o, error);
    if (!session) {
      out.errors.push_back(error);
      return out;
    }
    sr::LevelLog& log = sr::LevelLog::Create();
    sr::AutoplayBot bot(session->input());
    bot.giveUpSeconds = 180;
    if (job.person) bot.BehaveLikeAPerson(job.seed);
    // Keeps at most 20 logged errors, so one repeated each frame can't flood the outcome. The sink
    // refers to out and is removed once the play ends.
    const int sink = sr::AddLogSink([&](sr::LogLevel level, std::string_view m) {
      if (level >= sr::LogLevel::Error && out.errors.size() < 20) out.errors.emplace_back(m);
    });
    session->Start();
    // Stops at the first result or after 60 * 60 * 4 = 14400 frames. Reaching the limit leaves
    // finished unset.
    for (long f = 0; log.results.empty() && f < kMaxFrames; ++f)
      session->Frame([&] { bot.Observe(); });
    sr::RemoveLogSink(sink);
    if (!log.results.empty()) {
      out.finished = true;
      out.result = log.results.front();
    }
    for (const std::string& b : bot.deadButtons())
      out.errors.push_back("the button " + b + " did nothing when pressed");
  }
  stdfs::remove_all(save);
  return out;
}

namespace {
// Level position, seed and kind, such as "4:1:0" for an exact run. It holds no space or comma,
// because the worker list is split at commas and the result lines at spaces. ParseJob reads it
// back.
std::string JobKey(const Job& j) {
  return std::to_string(j.index) + ":" + std::to_string(j.seed) + ":" + (j.person ? "1" : "0");
}

Job ParseJob(const std::string& s) {
  Job j;
  // %llu needs exactly this type, which uint64_t need not be. If the text stops early, seed 1 and
  // the exact bot remain.
  unsigned long long seed = 1;
  int person = 0;
  std::sscanf(s.c_str(), "%d:%llu:%d", &j.index, &seed, &person);
  j.seed = seed;
  j.person = person != 0;
  return j;
}
}  // namespace

// Prints, for each job, an "E" line per error and then one "R" line with the result.
int RunWorker(const std::string& spec, const stdfs::path& assets, bool verbose) {
  sr::SetLogPrintLevel(verbose ? sr::LogLevel::Debug : sr::LogLevel::Error);
  for (const std::string& item : sr::Split(spec, ',')) {
    const Outcome o = PlayLevel(ParseJob(item), assets);
    const sr::LevelResult& l = o.result;
    for (const std::string& e : o.errors) {
      std::string line = e;
      // The parent reads line by line, so a message must not contain a line break.
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::printf("E %s %s\n", JobKey(o.job).c_str(), line.c_str());
    }
    std::printf("R %s %d %d %d %d %d %d %d %.2f\n", JobKey(o.job).c_str(), o.finished, l.won,
                l.abandoned, l.webs, l.coins, l.earned, l.reward, l.gameSeconds);
    // Output to a pipe is held back in a buffer; flushing after each job saves the finished
    // results if a later job crashes the process.
    std::fflush(stdout);
  }
  return 0;
}

std::vector<Outcome> PlayInParallel(const std::vector<Job>& jobs, int workers,
                                    const stdfs::path& assets, const std::string& self) {
  // No more workers than jobs, so that none is started with an empty share.
  workers = std::max(1, std::min(workers, static_cast<int>(jobs.size())));
  std::vector<std::string> specs(static_cast<size_t>(workers));
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Deals the jobs out in turn: with five jobs and two workers, one gets 0, 2 and 4, the other 1
    // and 3. This spreads the runs of one level.
    std::string& s = specs[i % specs.size()];
    s += (s.empty() ? "" : ",") + JobKey(jobs[i]);
  }
  std::vector<FILE*> pipes;
  for (const std::string& spec : specs) {
    const std::string cmd = "'" + self + "' --assets '" + assets.string() + "' --worker " + spec;
    // All workers are started before any is read, which is what makes them run side by side. One
    // whose pipe fills up waits until its turn to be read.
    pipes.push_back(::popen(cmd.c_str(), "r"));
  }
  std::map<std::string, Outcome> byKey;
  // Each job has its entry beforehand, so one whose worker died still comes back, without a
  // result.
  for (const Job& j : jobs) byKey[JobKey(j)].job = j;
  for (FILE* p : pipes) {
    if (!p) continue;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
      std::istringstream in(buf);
      std::string kind, key;
      in >> kind >> key;
      auto it = byKey.find(key);
      // Skips other output, such as a line whose second word is no known key.
      if (it == byKey.end()) continue;
      Outcome& o = it->second;
      if (kind == "E") {
        std::string rest;
        std::getline(in, rest);
        // The stream stops right after the key, so the space before the message is still there.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (!rest.empty() && rest.back() == '\n') rest.pop_back();
        o.errors.push_back(rest);
      } else if (kind == "R") {
        // The flags travel as 0 or 1. The fields must be read in the order RunWorker prints them;
        // the seconds arrive rounded to two decimals.
        int finished = 0, won = 0, abandoned = 0;
        in >> finished >> won >> abandoned >> o.result.webs >> o.result.coins >> o.result.earned >>
            o.result.reward >> o.result.gameSeconds;
        o.finished = finished != 0;
        o.result.won = won != 0;
        o.result.abandoned = abandoned != 0;
      }
    }
    ::pclose(p);
  }
  std::vector<Outcome> out;
  // Returns the outcomes in the order of the jobs, whichever worker finished first.
  for (const Job& j : jobs) out.push_back(byKey[JobKey(j)]);
  return out;
}

std::string LevelRow::Rate() const {
  // Without runs there is no rate, and the division is avoided. 7 wins of 9 give 77.8, shown as
  // "78%".
  if (personRuns == 0) return "-";
  return std::to_string(static_cast<int>(std::lround(100.0 * personWins / personRuns))) + "%";
}

// ---- what each level holds

namespace {
// Maps file names without extension to paths. It is filled on the first call, after which a
// different assets folder has no effect. Names must be unique across subfolders, as a later file
// replaces an earlier one.
const std::map<std::string, stdfs::path>& TemplateFiles(const stdfs::path& assets) {
  static std::map<std::string, stdfs::path> files;
  if (files.empty())
    for (const auto& f : stdfs::recursive_directory_iterator(assets / "templates"))
      if (f.path().extension() == ".json") files[f.path().stem().string()] = f.path();
  return files;
}

// Parses each template once. An unknown name is stored as a null value, which Collect ignores. The
// references stay valid while the recursion loads more templates, because a std::map doesn't move
// its entries.
const json& Template(const std::string& name, const stdfs::path& assets) {
  static std::map<std::string, json> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  json j;
  const auto& files = TemplateFiles(assets);
  if (auto f = files.find(name); f != files.end()) {
    std::ifstream in(f->second);
    j = json::parse(in, nullptr, false);
  }
  return loaded[name] = j;
}

// Labels by the vehicle template a phase copies.
const std::map<std::string, std::string> kVehicles = {
    {"Vehicle_Car", "car"},     {"Vehicle_CarTippable", "tippable car"},
    {"Vehicle_Van", "van"},     {"Vehicle_Bus", "bus"},
    {"Vehicle_Train", "train"}, {"Vehicle_Helicopter", "helicopter"}};

// Labels by component type; a function of the component's settings where it tells more.
std::string Label(const std::string& type, const json& c, bool bad) {
  static const std::map<std::string, std::string> plain = {
      {"BombController", "bank bomb"},        {"ArmedBombSequenceController", "armed bomb"},
      {"HookingBomb", "falling bomb"},        {"BombPack", "bomb pack"},
      {"AnimalSpawner", "animals"},           {"AmbulanceController", "ambulance"},
      {"BlackJailController", "jail"},        {"HookingObjectSpawner", "spawner"},
      {"RearObjectBehaviour", "rear object"}, {"ElevatorActivator", "elevator"},
      {"SwitchActivator", "switch"},          {"CrossLightActivator", "crossing light"},
      {"WreckingBallMover", "wrecking ball"}, {"WaterKiller", "live water"},
      {"BuildingSink", "sinking building"},   {"MatrioskaHookingObject", "nested box"},
      {"PlaceholderObject", "placeholders"},  {"RobberEscape", "getaway car"},
  };
  if (auto it = plain.find(type); it != plain.end()) return it->second;
  // The first setting that holds gives the label: holes with rising liquid and darkening read as
  // rising liquid.
  if (type == "HoleController") {
    if (c.value("areHolesFillingSomething", false)) return "holes: rising liquid";
    if (c.value("isDarkeningTarget", false)) return "holes: darkening";
    if (c.value("endGameIfHoleOutView", false)) return "holes: out of view";
    return "holes";
  }
  if (type == "PatchController" && c.value("isBouncyPatch", false)) return "trampoline net";
  if (type == "DroneSpawner")
    return c.value("nSuperDrones", 0) > 0 ? "drones + super drone" : "drones";
  // A boss with no weight of its own is taken as 20; from 50 on it is a super boss.
  if (type == "HookingObject" && c.value("isBoss", false))
    return c.value("objectWeight", 20) >= 50 ? "super boss" : "boss";
  if (type == "CharAnimationRoutine") {
    if (c.value("isRobber", false)) return "robber";
    if (c.value("displaceAndShoot", false)) return "gunman";
    if (c.value("haunterCharacter", false)) return bad ? "attacker" : "runner";
  }
  if (type == "LevelView") {
    if (c.value("earthquakeLevel", false)) return "earthquake";
    if (c.value("hooksFromLeft", false) || c.value("hooksFromRight", false)) return "side webs";
    if (c.value("isVerticalLevel", false)) return "climb";
  }
  // An empty label means nothing worth listing, and Collect drops it.
  return "";
}

// Adds the labels of an object, its template and its children to out. depth counts steps from
// template to template, not from parent to child, so templates that refer to each other in a
// circle end after depth 8.
void Collect(const json& o, const stdfs::path& assets, std::vector<std::string>& out, int depth) {
  if (!o.is_object() || depth > 8) return;
  auto add = [&](const std::string& l) {
    // Drops repeats and keeps the order in which labels were first met.
    if (!l.empty() && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  const std::string tpl = o.value("template", "");
  if (auto v = kVehicles.find(tpl); v != kVehicles.end()) add(v->second);
  if (!tpl.empty()) Collect(Template(tpl, assets), assets, out, depth + 1);
  // True when the template's name starts with "Person_Bad". Only the template named on this object
  // counts, not the ones behind it.
  const bool bad = tpl.rfind("Person_Bad", 0) == 0;
  if (o.contains("components") && o["components"].is_array())
    for (const json& c : o["components"]) {
      // A copy's settings override its template's: a boss is known by its phase's weight.
      add(Label(c.value("type", ""), c, bad));
    }
  if (o.contains("children") && o["children"].is_array())
    for (const json& c : o["children"]) Collect(c, assets, out, depth);
}
}  // namespace

// All parts write to one list, so a hazard found in several phases is named once.
std::vector<std::string> LevelHazards(const std::string& composition, const stdfs::path& assets) {
  std::vector<std::string> out;
  for (const std::string& part : sr::SplitComposition(composition)) {
    const std::string name =
        part[0] == 'c' ? "Phase_Connector_" + sr::ConnectorKey(part) : "Phase_" + part;
    Collect(Template(name, assets), assets, out, 0);
  }
  return out;
}

// Replaces the whole file. The order of the values in each row must match the header's columns.
void WriteLevelsDoc(const stdfs::path& file, const std::vector<LevelRow>& rows, int seeds) {
  std::ofstream f(file);
  f << "# The shipped levels\n\n"
       "Written by the content checker (`content_checker --levels-doc docs/levels.md`); do not\n"
       "edit by hand. Each level is played from its own fresh start. *Exact*: the autoplay bot\n"
       "(seed 1): webs thrown and game seconds of its first try. *Person*: the person-like bot\n"
       "(0.3 s reaction, 20 px aim scatter at 540x960, at most three touches a second) over "
    << seeds
    << " seeds,\nthe share of first tries won. Coins: what the exact bot's win paid into the "
       "balance.\n\n"
       "| level | phases | type | night | hazards | webs | seconds | person | coins |\n"
       "|---:|---|---|---|---|---:|---:|---:|---:|\n";
  for (const LevelRow& r : rows) {
    std::string hazards;
    for (const std::string& h : r.hazards) hazards += (hazards.empty() ? "" : ", ") + h;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", r.exact.result.gameSeconds);
    f << "| " << r.level.id << " | " << r.level.composition << " | " << r.level.type << " | "
      << r.level.isNightLevel << " | " << (hazards.empty() ? "-" : hazards) << " | "
      << r.exact.result.webs << " | " << secs << " | " << r.Rate() << " | " << r.exact.result.coins
      << " |\n";
  }
}
