// Small helpers shared by the core tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/log/log.h"

namespace sr::test {

// Records lifecycle calls as "name:Phase" in one shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  std::string Joined() const {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
};

class Recorder : public Component {
 public:
  static inline Journal* journal = nullptr;
  std::string label;
  void Log(const char* phase) {
    if (journal) journal->Add(label + ":" + phase);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("Fixed"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("Late"); }
  void AfterAllUpdates() override { Log("After"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

}  // namespace sr::test

#include <filesystem>
#include <fstream>
#include <random>

namespace sr::test {

// A scratch asset folder that disappears with the test.
class TempAssets {
 public:
  TempAssets() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("sr_core_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  void Write(const std::string& rel, const std::string& text) const {
    auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace sr::test
