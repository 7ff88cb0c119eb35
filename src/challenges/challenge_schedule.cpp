/*
 * Moves the player along a track of challenges, one zone at a time, with a day's wait after each
 * completion. The state lives in the challenge rows and in a few preference keys, and LoadBundle
 * first brings the two into line, then applies a due unlock or moves to the next zone. Despite its
 * name, LastCompletedChallengeTime holds the moment the next unlock is due, and an empty text
 * means that none is pending. Complete writes that moment, while LoadBundle and Remaining read it
 * through DueMoment.
 */
#include "challenges/challenge_schedule.h"

#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "platform/log/log.h"

namespace sr {
namespace {

bool IsWholeNumber(const std::string& s) {
  // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits below 2147483647. Signs
  // are refused, so "-5" is taken for a name.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Entries are tried from left to right and the first usable one ends the search. For
// "Web_Fire,300", a player without the skin gets Web_Fire and one who owns it gets 300 coins. When
// nothing fits, the result is not usable() and the caller has to choose a fallback.
ChallengeReward ChooseReward(const std::string& text, const std::vector<Skins>& skins,
                             bool allowOwned) {
  ChallengeReward r;
  for (const std::string& raw : Split(text, ',')) {
    const std::string entry(Trim(raw));
    if (entry.empty()) continue;
    if (IsWholeNumber(entry)) {
      r.isCoinReward = true;
      r.coins = std::stoi(entry);
      return r;
    }
    const Skins* skin = nullptr;
    for (const Skins& s : skins)
      if (s.name == entry) skin = &s;
    if (!skin) {
      LogWarning("Challenge reward names no skin or amount: \"{}\"", entry);
      continue;
    }
    if (skin->unlocked && !allowOwned) continue;
    r.skinName = skin->name;
    return r;
  }
  return r;
}

// Only references are kept, so the rows and the preferences must outlive the schedule.
ChallengeSchedule::ChallengeSchedule(std::vector<DailyChallenge>& all, Prefs& prefs,
                                     bool debugSystem)
    : all_(all), prefs_(prefs), debug_(debugSystem) {
  currentIndex = Get(prefs_, keys::CurrentDailyIndex);
}

std::chrono::seconds ChallengeSchedule::UnlockDelay() const {
  return std::chrono::hours(24) + std::chrono::seconds(debug_ ? 1 : 0);
}

DailyChallenge* ChallengeSchedule::FindById(int id) {
  for (DailyChallenge& c : all_)
    if (c.id == id) return &c;
  return nullptr;
}

// The keys must describe the rows: a database upgrade brings the shipped rows back (zone 0
// active, nothing completed) while the keys still speak of the old track.
void ChallengeSchedule::MendKeys() {
  int activeZone = -1;
  bool anyCompleted = false;
  for (const DailyChallenge& c : all_) {
    if (!c.isActiveChallenge) continue;
    if (activeZone < 0) activeZone = c.zone;
    anyCompleted = anyCompleted || c.isCompleted;
  }
  if (activeZone < 0) return;  // past the last zone: nothing to mend
  // The rows win over the keys: with keys at zone 3 and active rows in zone 0, the index becomes 0
  // and the old unlock time is dropped.
  if (activeZone != currentIndex) {
    LogWarning("Challenge track keys (zone {}) do not match the rows (zone {}); reset",
               currentIndex, activeZone);
    currentIndex = activeZone;
    Set(prefs_, keys::CurrentDailyIndex, currentIndex);
    Set(prefs_, keys::LastCompletedChallengeTime, std::string_view());
    Set(prefs_, keys::AllChalengesCompleted, std::string_view("No"));
  } else if (!anyCompleted && !Get(prefs_, keys::LastCompletedChallengeTime).empty()) {
    Set(prefs_, keys::LastCompletedChallengeTime, std::string_view());
  }
}

// Gives the pending unlock moment, or nothing when none is pending. It may rewrite the stored
// time, so even asking for the remaining time can change the preferences.
std::optional<ChallengeTime> ChallengeSchedule::DueMoment(ChallengeTime now) {
  const std::string text = Get(prefs_, keys::LastCompletedChallengeTime);
  if (text.empty()) return std::nullopt;
  std::optional<ChallengeTime> due = ParseUtc(text);
  if (!due) {
    // Unreadable (an older build's local text, a damaged file): the unlock is due now.
    LogWarning("Unreadable challenge unlock time \"{}\"; unlocking now", text);
    return now;
  }
  // A clock moved back never locks the track for more than one delay.
  if (*due - now > UnlockDelay()) {
    due = now + UnlockDelay();
    Set(prefs_, keys::LastCompletedChallengeTime, FormatUtc(*due));
  }
  return due;
}

// Keys are mended first, because a stale due time would otherwise open a challenge at once. The
// list holds pointers into the rows, so the row vector must not be resized while it is in use.
void ChallengeSchedule::LoadBundle(ChallengeTime now) {
  MendKeys();
  currentChallenges.clear();
  countingToNextUnlock = false;
  for (DailyChallenge& c : all_)
    if (c.isActiveChallenge) currentChallenges.push_back(&c);
  if (currentChallenges.empty()) return;

  const std::optional<ChallengeTime> due = DueMoment(now);
  bool allCompleted = true;
  for (DailyChallenge* c : currentChallenges) allCompleted = allCompleted && c->isCompleted;
  if (due && now >= *due) {
    // Cleared before the unlock, so the same due moment cannot open a second challenge on the next
    // load.
    Set(prefs_, keys::LastCompletedChallengeTime, std::string_view());
    for (DailyChallenge* c : currentChallenges) {
      if (!c->isLocked) continue;
      c->isLocked = false;
      c->waitingForUnlock = false;
      c->Save();
      return;  // one unlock per due moment
    }
    // With nothing left to unlock in this zone, the due moment opens the next one.
    NextBundle();
    return;
  }
  if (!allCompleted) {
    // Holds whether the row just before was completed, so only a locked row directly after a
    // completed one is marked. For completed, locked, locked, the second row waits and the third
    // does not.
    bool afterCompleted = false;
    for (DailyChallenge* c : currentChallenges) {
      if (c->isLocked && afterCompleted && !c->waitingForUnlock) {
        c->waitingForUnlock = true;
        c->Save();
      }
      afterCompleted = c->isCompleted;
    }
  } else if (due) {
    countingToNextUnlock = true;
  } else {
    NextBundle();  // a finished bundle with nothing pending would never move on
  }
}

// Only rows whose active flag changes are saved. Past the last zone no row matches, the list stays
// empty and later loads return early.
void ChallengeSchedule::NextBundle() {
  ++currentIndex;
  Set(prefs_, keys::CurrentDailyIndex, currentIndex);
  currentChallenges.clear();
  for (DailyChallenge& c : all_) {
    const bool active = c.zone == currentIndex;
    if (c.isActiveChallenge != active) {
      c.isActiveChallenge = active;
      c.Save();
    }
    if (active) currentChallenges.push_back(&c);
  }
  Set(prefs_, keys::LastCompletedChallengeTime, std::string_view());
}

bool ChallengeSchedule::Complete(DailyChallenge& c, ChallengeTime now) {
  // Completing a challenge again must not push the pending unlock another day away.
  if (c.isCompleted) return false;
  c.isCompleted = true;
  c.waitingForUnlock = false;
  c.Save();
  Set(prefs_, keys::LastCompletedChallengeTime, FormatUtc(now + UnlockDelay()));
  return true;
}

// The result is zero or negative once the moment has passed; the caller takes that as the sign to
// reload.
std::optional<std::chrono::seconds> ChallengeSchedule::Remaining(ChallengeTime now) {
  const std::optional<ChallengeTime> due = DueMoment(now);
  if (!due) return std::nullopt;
  return *due - now;
}

}  // namespace sr
