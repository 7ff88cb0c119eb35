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

#include "tests/support/scratch_dir.h"

namespace sr::test {

// A scratch asset folder that disappears with the test.
using TempAssets = ScratchDir;

}  // namespace sr::test
