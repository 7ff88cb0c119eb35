// The wall clock of the challenge track, replaceable by tests, and the stored form of a
// moment: UTC, "YYYY-MM-DDTHH:MM:SSZ", the same on every device and locale.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

using ChallengeTime = std::chrono::sys_seconds;

class ChallengeClock {
 public:
  static ChallengeTime Now();
  // Tests move time forward and back with this; an empty function restores the system clock.
  static void Set(std::function<ChallengeTime()> now);
};

std::string FormatUtc(ChallengeTime t);
// Empty when the text is not exactly a moment written by FormatUtc.
std::optional<ChallengeTime> ParseUtc(std::string_view text);
// "23:59:07": hours, minutes, seconds, two digits each (hours may grow past 99).
std::string FormatCountdown(std::chrono::seconds remaining);

}  // namespace sr
