/*
 * Runs the command-line parser on argument lists and checks its return code, the options it fills
 * in and the text it writes to its two output strings. Code 0 means the options are usable, 1 a
 * usage error and -1 that help or version text was produced. Each case goes through one helper
 * that starts from default options, so nothing carries over between cases.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"

namespace sr {
namespace {

// Keeps the outcome of one parse together. The options hold their defaults wherever the arguments
// did not touch them.
struct Parsed {
  int rc;
  AppOptions a;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
  Parsed p;
  p.rc = ParseCommandLine(args, p.a, p.out, p.err);
  return p;
}

TEST(CommandLineTest, EveryOptionTakesBothForms) {
  // Each option, spaced and with "=", reaches the same field.
  struct Case {
    // Tests whether the value arrived in the right field, so one table can cover numbers, strings
    // and an enum.
    std::string option, value;
    std::function<bool(const AppOptions&)> holds;
  };
  const Case cases[] = {
      {"--autoplay", "3", [](const AppOptions& a) { return a.autoplay == 3; }},
      {"--seed", "42", [](const AppOptions& a) { return a.game.seed == 42; }},
      {"--level", "7", [](const AppOptions& a) { return a.game.startLevel == 7; }},
      {"--frames", "90", [](const AppOptions& a) { return a.frames == 90; }},
      {"--save-dir", "s d", [](const AppOptions& a) { return a.game.saveDir == "s d"; }},
      {"--record", "r.json", [](const AppOptions& a) { return a.record == "r.json"; }},
      {"--replay", "p.json", [](const AppOptions& a) { return a.replay == "p.json"; }},
      {"--screenshot", "x.png", [](const AppOptions& a) { return a.screenshot == "x.png"; }},
      {"--remote-config", "rc.json",
       [](const AppOptions& a) { return a.game.services.remoteConfigFile == "rc.json"; }},
      {"--ab-values", "ab.json",
       [](const AppOptions& a) { return a.game.services.abValuesFile == "ab.json"; }},
      {"--ads", "close",
       [](const AppOptions& a) { return a.game.services.adPolicy == AdPolicy::Close; }},
  };
  for (const Case& c : cases) {
    // Builds both spellings from one row, for example {"--seed", "42"} and {"--seed=42"}. The
    // value "s d" shows that a space inside an argument does not split it.
    for (const auto& args : {std::vector<std::string>{c.option, c.value},
                             std::vector<std::string>{c.option + "=" + c.value}}) {
      SCOPED_TRACE(args[0]);
      Parsed p = Parse(args);
      EXPECT_EQ(p.rc, 0) << p.err;
      EXPECT_TRUE(c.holds(p.a));
    }
  }
}

TEST(CommandLineTest, FlagsAndTheLastOfARepeatedOption) {
  Parsed p = Parse({"--headless", "--realtime", "--verbose", "--seed", "3", "--seed=5"});
  ASSERT_EQ(p.rc, 0) << p.err;
  EXPECT_TRUE(p.a.headlessFlag);
  EXPECT_TRUE(p.a.game.realtime);
  EXPECT_TRUE(p.a.verbose);
  // The spaced form gives 3 and the later "=" form gives 5, so the two spellings share one field
  // and the last one wins.
  EXPECT_EQ(p.a.game.seed, 5u);
  Parsed none = Parse({});
  EXPECT_EQ(none.rc, 0);
  EXPECT_FALSE(none.a.headlessFlag);
  EXPECT_EQ(none.a.game.seed, 1u);
  EXPECT_EQ(none.a.frames, -1);
}

TEST(CommandLineTest, UsageErrorsAreOneLineAndExitOne) {
  // The numeric rows cover a fraction, a negative, a zero for autoplay, text, and
  // 18446744073709551616, which is 2^64 and so one more than 64 unsigned bits can hold. The last
  // two rows are a missing value and an unknown option, whose messages must name the option.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--level", "3.5"}, "needs a whole number"},
      {{"--level=-1"}, "needs a whole number"},
      {{"--autoplay", "0"}, "needs a whole number"},
      {{"--seed", "18446744073709551616"}, "needs a whole number"},
      {{"--frames", "many"}, "needs a whole number"},
      {{"--remote-config"}, "--remote-config"},
      {{"--fly"}, "--fly"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args[0]);
    Parsed p = Parse(args);
    EXPECT_EQ(p.rc, 1);
    EXPECT_NE(p.err.find(says), std::string::npos) << p.err;
    // The first newline must also be the last character, which makes the message exactly one line.
    // An empty message would pass too, as both sides become npos, but the check above has already
    // ruled that out.
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << p.err;
  }
}

TEST(CommandLineTest, AnUnknownAdPolicyKeepsTheDefaultWithALoggedLine) {
  LogCapture log;
  Parsed p = Parse({"--ads", "sometimes"});
  // Unlike a bad number, an unknown policy is not a usage error: the parse succeeds and the
  // complaint goes to the log.
  EXPECT_EQ(p.rc, 0);
  EXPECT_EQ(p.a.game.services.adPolicy, AdPolicy::Interactive);
  EXPECT_TRUE(log.Contains("--ads takes"));
}

TEST(CommandLineTest, HelpListsEveryOptionAndVersionNamesTheBuild) {
  Parsed help = Parse({"--help"});
  EXPECT_EQ(help.rc, -1);
  for (const char* o : {"--headless", "--realtime", "--autoplay", "--seed", "--level", "--save-dir",
                        "--remote-config", "--ab-values", "--ads", "--record", "--replay",
                        "--screenshot", "--frames", "--verbose", "--version"})
    EXPECT_NE(help.out.find(o), std::string::npos) << o;
  EXPECT_EQ(Parse({"-h"}).rc, -1);
  Parsed v = Parse({"--version"});
  EXPECT_EQ(v.rc, -1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(v.out.rfind(std::string("skyrescue ") + SR_VERSION, 0), 0u) << v.out;
}

}  // namespace
}  // namespace sr
