/*
 * Saves a recorded play session as JSON, reads it back under strict checks and feeds it to a game
 * session again. ReadReplay bounds the file size and hands the text to ParseReplay, which checks
 * its numbers through one Reader and fills the caller's ReplayFile only when the whole document
 * has passed. BeginReplay puts the starting counters and coins into the session's prefs and
 * schedules the recorded events. After a run NoteEndState collects the resulting counters, and
 * SameEndState compares two such results. WriteReplay and ParseReplay must agree on keys, event
 * layout and format number.
 */
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "data/data.h"
#include "data/settings_keys.h"
#include "game/game.h"
#include "platform/fs/fs.h"
#include "platform/prefs/prefs.h"

namespace sr {

namespace {

// These words are part of the file format: ParseType must know the same four, or a written file
// cannot be read back.
const char* TypeName(PointerEventType t) {
  switch (t) {
    case PointerEventType::Down:
      return "down";
    case PointerEventType::Move:
      return "move";
    case PointerEventType::Up:
      return "up";
    case PointerEventType::Cancel:
      return "cancel";
  }
  // Reached only by a value without a case above; it is then written as a press.
  return "down";
}

// The match is exact and case-sensitive; an unknown word leaves `out` untouched.
bool ParseType(const std::string& s, PointerEventType& out) {
  static const std::pair<const char*, PointerEventType> kTypes[] = {
      {"down", PointerEventType::Down},
      {"move", PointerEventType::Move},
      {"up", PointerEventType::Up},
      {"cancel", PointerEventType::Cancel}};
  for (const auto& [name, type] : kTypes)
    if (s == name) {
      out = type;
      return true;
    }
  return false;
}

}  // namespace

// Set endFrame before writing: ParseReplay refuses an event whose frame lies beyond it.
bool WriteReplay(const std::filesystem::path& path, const ReplayFile& r, std::string& error) {
  nlohmann::json j;
  j["format"] = r.format;
  j["seed"] = r.seed;
  j["start"] = {{"level", r.startLevel},
                {"fakeLevel", r.startFakeLevel},
                {"realLevel", r.startRealLevel},
                {"coins", r.startCoins}};
  j["levels"] = r.levels;
  nlohmann::json events = nlohmann::json::array();
  // One event is a bare list such as [120, "down", 0, 540.0, 960.0]. ParseReplay reads it by
  // position, so the order of the five values is fixed.
  for (const RecordedPointerEvent& e : r.events)
    events.push_back({e.frame, TypeName(e.event.type), e.event.fingerId, e.event.position.x,
                      e.event.position.y});
  j["events"] = std::move(events);
  j["end"] = {{"frame", r.endFrame},
              {"coins", r.endCoins},
              {"level", r.endLevel},
              {"fakeLevel", r.endFakeLevel},
              {"realLevel", r.endRealLevel}};
  if (!fs::WriteFileAtomic(path, j.dump(1))) {
    error = "cannot write the replay file " + path.string();
    return false;
  }
  return true;
}

namespace {

// Numbers of a replay file: whole numbers of JSON (no 3.0, no 1e3) inside the range the
// game can take, positions finite and near the screen. Anything else is refused by name.
constexpr int64_t kMaxFrames = 60LL * 60 * 60 * 24;  // a day of play
constexpr int kMaxLevels = 100'000;
constexpr int kMaxFinger = 63;
constexpr float kMaxPosition = 100'000;
// 256 MiB, compared with the size on disk before anything is loaded.
constexpr size_t kMaxFileBytes = 256u << 20;

// Carries the label of the source and the caller's error string, so a check can report and fail in
// one step. The error is held by reference and must outlive the Reader.
struct Reader {
  std::string where;
  std::string& error;

  // The result is false in every case, so that a check can end with `return Fail(...)`.
  bool Fail(const std::string& what) {
    error = where + ": " + what;
    return false;
  }
  // The result points into `obj` and lives only as long as the document. `in` names the enclosing
  // object for the message and is null at the top level. A value that is no object is reported as
  // lacking the key.
  const nlohmann::json* Field(const nlohmann::json& obj, const char* key, const char* in) {
    if (!obj.is_object() || !obj.contains(key)) {
      Fail(std::string("\"") + key + "\" is missing" +
           (in ? std::string(" in \"") + in + "\"" : ""));
      return nullptr;
    }
    return &obj[key];
  }
  bool Int(const nlohmann::json& v, const std::string& name, int64_t lo, int64_t hi, int64_t& out) {
    if (!v.is_number_integer())
      return Fail(name + " is not a whole number (" + v.dump().substr(0, 40) + ")");
    // An unsigned value above INT64_MAX would turn negative in the conversion below:
    // 9223372036854775808 would be reported as a negative number. It is refused here with its real
    // digits.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      return Fail(name + " " + v.dump() + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    const int64_t n = v.get<int64_t>();
    if (n < lo || n > hi)
      return Fail(name + " " + std::to_string(n) + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    out = n;
    return true;
  }
  // The cast to T is unchecked, so lo..hi has to fit T. Messages join the names, as in
  // "start.level".
  template <class T>
  bool Int(const nlohmann::json& obj, const char* key, const char* in, int64_t lo, int64_t hi,
           T& out) {
    const nlohmann::json* v = Field(obj, key, in);
    int64_t n = 0;
    if (!v || !Int(*v, in ? std::string(in) + "." + key : std::string(key), lo, hi, n))
      return false;
    out = static_cast<T>(n);
    return true;
  }
  // The range is tested on the double, before narrowing: 1e300 is refused instead of being
  // converted to a float that cannot hold it.
  bool Position(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return Fail("a touch position is not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kMaxPosition)
      return Fail("a touch position " + v.dump() + " is outside the screen's neighbourhood");
    out = static_cast<float>(d);
    return true;
  }
};

bool ParseReplay(std::string_view text, const std::string& where, ReplayFile& out,
                 std::string& error) {
  // The final false turns exceptions off; malformed text comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = where + " is not valid JSON";
    return false;
  }
  Reader rd{where, error};
  ReplayFile r;
  if (!rd.Int(j, "format", nullptr, 0, INT32_MAX, r.format)) return false;
  // Tested before the other fields, so that a file in another format is refused for its format and
  // not for some missing key.
  if (r.format != 1) {
    error = where + " has format " + std::to_string(r.format) + "; this game reads format 1";
    return false;
  }
  const nlohmann::json* seed = rd.Field(j, "seed", nullptr);
  if (!seed) return false;
  // The seed may use all 64 bits, so it bypasses Reader::Int, which stops at INT64_MAX.
  if (!seed->is_number_unsigned() && !(seed->is_number_integer() && seed->get<int64_t>() >= 0))
    return rd.Fail("seed is not a whole number of at least 0");
  r.seed = seed->get<uint64_t>();
  const nlohmann::json* st = rd.Field(j, "start", nullptr);
  // The chain stops at the first field that fails, which leaves that field's message in `error`.
  // The null test has to come first.
  if (!st || !rd.Int(*st, "level", "start", 0, kMaxLevelCounter, r.startLevel) ||
      !rd.Int(*st, "fakeLevel", "start", 0, kMaxLevelCounter, r.startFakeLevel) ||
      !rd.Int(*st, "realLevel", "start", 0, kMaxLevelCounter, r.startRealLevel) ||
      !rd.Int(*st, "coins", "start", 0, kMaxCoins, r.startCoins) ||
      !rd.Int(j, "levels", nullptr, 1, kMaxLevels, r.levels))
    return false;
  // Read before the events because endFrame is the upper limit for their frames.
  const nlohmann::json* en = rd.Field(j, "end", nullptr);
  if (!en || !rd.Int(*en, "frame", "end", 0, kMaxFrames, r.endFrame) ||
      !rd.Int(*en, "coins", "end", 0, kMaxCoins, r.endCoins) ||
      !rd.Int(*en, "level", "end", 0, kMaxLevelCounter, r.endLevel) ||
      !rd.Int(*en, "fakeLevel", "end", 0, kMaxLevelCounter, r.endFakeLevel) ||
      !rd.Int(*en, "realLevel", "end", 0, kMaxLevelCounter, r.endRealLevel))
    return false;
  const nlohmann::json* events = rd.Field(j, "events", nullptr);
  if (!events) return false;
  if (!events->is_array()) return rd.Fail("\"events\" is not a list");
  int64_t lastFrame = 0;
  r.events.reserve(events->size());
  for (const auto& e : *events) {
    if (!e.is_array() || e.size() != 5)
      return rd.Fail("an event is not [frame, type, finger, x, y]");
    RecordedPointerEvent ev;
    int64_t frame = 0, finger = 0;
    if (!rd.Int(e[0], "an event's frame", 0, r.endFrame, frame)) return false;
    // Equal frames are allowed, since several touches can fall in one frame: 0, 5, 5 passes, 5, 4
    // does not.
    if (frame < lastFrame)
      return rd.Fail("events are not in frame order (frame " + std::to_string(frame) + ")");
    lastFrame = frame;
    // Fits an int: the frame is at most endFrame, which is capped at kMaxFrames = 5,184,000.
    ev.frame = static_cast<int>(frame);
    if (!e[1].is_string() || !ParseType(e[1].get<std::string>(), ev.event.type))
      return rd.Fail("unknown event type " + e[1].dump().substr(0, 40));
    if (!rd.Int(e[2], "an event's finger", 0, kMaxFinger, finger)) return false;
    ev.event.fingerId = static_cast<int>(finger);
    if (!rd.Position(e[3], ev.event.position.x) || !rd.Position(e[4], ev.event.position.y))
      return false;
    r.events.push_back(ev);
  }
  out = std::move(r);
  return true;
}

}  // namespace

bool ReadReplay(const std::filesystem::path& path, ReplayFile& out, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  auto text = !ec && size <= kMaxFileBytes ? fs::ReadFile(path) : std::nullopt;
  if (!text) {
    // When file_size fails it returns the largest possible value, so `ec` is tested first;
    // otherwise an absent file would be called too large.
    error = ec || size <= kMaxFileBytes ? "cannot read the replay file " + path.string()
                                        : "the replay file " + path.string() + " is too large";
    return false;
  }
  return ParseReplay(*text, "the replay file " + path.string(), out, error);
}

// Overwrites the session's saved progress and coins. The seed and the level count of the replay
// are not applied here.
void BeginReplay(GameSession& session, const ReplayFile& replay) {
  Prefs& prefs = session.prefs();
  Set(prefs, keys::CurrentLevel, replay.startLevel);
  Set(prefs, keys::CurrentFakeLevel, replay.startFakeLevel);
  Set(prefs, keys::RealLevel, replay.startRealLevel);
  DbManager db(nullptr, &prefs);
  db.coins().amount = replay.startCoins;
  // Setting the amount only changes this local manager's coins; Save comes before it goes out of
  // scope.
  db.coins().Save();
  for (const RecordedPointerEvent& e : replay.events) session.input().Schedule(e.frame, e.event);
}

// Fills only the end fields; the seed, start values, level count and events of `out` stay as the
// caller set them.
void NoteEndState(GameSession& session, ReplayFile& out) {
  Prefs& prefs = session.prefs();
  DbManager db(nullptr, &prefs);
  out.endFrame = session.input().frameCount();
  out.endCoins = db.coins().amount;
  out.endLevel = Get(prefs, keys::CurrentLevel);
  out.endFakeLevel = Get(prefs, keys::CurrentFakeLevel);
  out.endRealLevel = Get(prefs, keys::RealLevel);
}

// The frame counts too: a run that reaches the same coins and levels one frame later is a
// different result. Start values, seed and events are not compared.
bool SameEndState(const ReplayFile& a, const ReplayFile& b) {
  return a.endCoins == b.endCoins && a.endLevel == b.endLevel && a.endFakeLevel == b.endFakeLevel &&
         a.endRealLevel == b.endRealLevel && a.endFrame == b.endFrame;
}

}  // namespace sr
