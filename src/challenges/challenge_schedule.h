// The daily-challenge track as data: which bundle (zone) is offered, the 24-hour unlocks,
// completion, and the reward a challenge gives. No scene: the manager and tests drive it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "challenges/challenge_clock.h"
#include "data/data.h"
#include "platform/prefs/prefs.h"

namespace sr {

// What a reward text gives: coins, or a skin (a "Skins" row by name).
struct ChallengeReward {
  bool isCoinReward = false;
  int coins = 0;
  std::string skinName;  // empty for coins
  bool usable() const { return isCoinReward || !skinName.empty(); }
};

// "500", "Web_Fire" or "Web_Fire,300": the first entry that is a number, or a skin the player
// does not own (owned skins count too with allowOwned). Unknown names are skipped.
ChallengeReward ChooseReward(const std::string& text, const std::vector<Skins>& skins,
                             bool allowOwned = false);

class ChallengeSchedule {
 public:
  ChallengeSchedule(std::vector<DailyChallenge>& all, Prefs& prefs, bool debugSystem = false);

  // The active bundle, applying an unlock that is due at `now`.
  void LoadBundle(ChallengeTime now);
  // Marks c completed (saved) and the next unlock due a day later; false when it already was.
  bool Complete(DailyChallenge& c, ChallengeTime now);
  // Time left until the pending unlock; empty when none is pending.
  std::optional<std::chrono::seconds> Remaining(ChallengeTime now);

  DailyChallenge* FindById(int id);
  bool IsLast(const DailyChallenge& c) const { return c.id == static_cast<int>(all_.size()); }
  std::chrono::seconds UnlockDelay() const;

  std::vector<DailyChallenge*> currentChallenges;
  int currentIndex = 0;
  bool countingToNextUnlock = false;

 private:
  void NextBundle();
  void MendKeys();
  std::optional<ChallengeTime> DueMoment(ChallengeTime now);
  std::vector<DailyChallenge>& all_;
  Prefs& prefs_;
  bool debug_;
};

}  // namespace sr
