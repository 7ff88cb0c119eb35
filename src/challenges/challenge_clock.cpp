/*
 * Reads the challenge time from a replaceable function or the system clock, and turns moments into
 * a fixed UTC text and back, where parsing formats its result again and accepts only an identical
 * string.
 */
#include "challenges/challenge_clock.h"

#include <cstdio>

namespace sr {
namespace {

// Built on first use, so Set and Now work even during the static initialisation of other files.
std::function<ChallengeTime()>& Override() {
  static std::function<ChallengeTime()> f;
  return f;
}

}  // namespace

ChallengeTime ChallengeClock::Now() {
  if (Override()) return Override()();
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

void ChallengeClock::Set(std::function<ChallengeTime()> now) {
  Override() = std::move(now);
}

std::string FormatUtc(ChallengeTime t) {
  using namespace std::chrono;
  // floor goes to the earlier day, so the time of day stays from 0 to 23:59:59 even for moments
  // before 1970.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<ChallengeTime> ParseUtc(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 20) return std::nullopt;
  int y = 0;
  unsigned mo = 0, d = 0;
  int h = 0, mi = 0, s = 0;
  char z = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) != 7 ||
      z != 'Z')
    return std::nullopt;
  const year_month_day ymd{year{y}, month{mo}, day{d}};
  // 30 February gets through sscanf and stops at ok(); a leap second, 60, is refused too.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  const ChallengeTime t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  // Only the exact written form: no signs, blanks or short fields slipped through sscanf.
  if (FormatUtc(t) != text) return std::nullopt;
  return t;
}

std::string FormatCountdown(std::chrono::seconds remaining) {
  long long s = remaining.count();
  if (s < 0) s = 0;
  char buf[32];
  // Hours are not wrapped: 90061 seconds give 25:01:01.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

}  // namespace sr
