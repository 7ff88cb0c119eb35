#include <fstream>
#include <nlohmann/json.hpp>

#include "game/game.h"
#include "platform/fs/fs.h"

namespace sr {

namespace {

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
  return "down";
}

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

bool ReadReplay(const std::filesystem::path& path, ReplayFile& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the replay file " + path.string();
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  const std::string where = "the replay file " + path.string();
  if (j.is_discarded() || !j.is_object()) {
    error = where + " is not valid JSON";
    return false;
  }
  try {
    ReplayFile r;
    r.format = j.at("format").get<int>();
    if (r.format != 1) {
      error = where + " has format " + std::to_string(r.format) + "; this game reads format 1";
      return false;
    }
    r.seed = j.at("seed").get<uint64_t>();
    const auto& st = j.at("start");
    r.startLevel = st.at("level").get<int>();
    r.startFakeLevel = st.at("fakeLevel").get<int>();
    r.startRealLevel = st.at("realLevel").get<int>();
    r.startCoins = st.at("coins").get<int>();
    r.levels = j.at("levels").get<int>();
    if (r.levels < 1 || r.startLevel < 0 || r.startFakeLevel < 0 || r.startRealLevel < 0 ||
        r.startCoins < 0) {
      error = where + " has a start state out of range";
      return false;
    }
    int lastFrame = 0;
    for (const auto& e : j.at("events")) {
      if (!e.is_array() || e.size() != 5) {
        error = where + ": an event is not [frame, type, finger, x, y]";
        return false;
      }
      RecordedPointerEvent ev;
      ev.frame = e[0].get<int>();
      if (ev.frame < lastFrame) {
        error = where + ": events are not in frame order (frame " + std::to_string(ev.frame) + ")";
        return false;
      }
      lastFrame = ev.frame;
      if (!ParseType(e[1].get<std::string>(), ev.event.type)) {
        error = where + ": unknown event type \"" + e[1].get<std::string>() + "\"";
        return false;
      }
      ev.event.fingerId = e[2].get<int>();
      ev.event.position = {e[3].get<float>(), e[4].get<float>()};
      r.events.push_back(ev);
    }
    const auto& en = j.at("end");
    r.endFrame = en.at("frame").get<int64_t>();
    r.endCoins = en.at("coins").get<int>();
    r.endLevel = en.at("level").get<int>();
    r.endFakeLevel = en.at("fakeLevel").get<int>();
    r.endRealLevel = en.at("realLevel").get<int>();
    out = std::move(r);
    return true;
  } catch (const nlohmann::json::exception& ex) {
    error = where + " is malformed: " + ex.what();
    return false;
  }
}

}  // namespace sr
