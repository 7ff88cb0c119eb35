/*
 * Turns the process arguments into an AppOptions and tells the caller whether to go on. Plain
 * options write straight into fields of the caller's struct, while numeric ones pass through a
 * checking function that refuses bad text before its setter runs. The result travels back as a
 * return code and two strings, so printing and ending the process are left to the caller. An
 * unknown ad policy is the exception: it is logged here and parsing carries on.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "data/data.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// A whole number in [min, max], refused with one line otherwise (CLI11's own numbers take
// "3.5" as 3 and wrap past the type's range).
std::function<void(const std::string&)> Whole(const std::string& name, long min, long max,
                                              const std::function<void(long)>& set) {
  // Captures by copy, because CLI11 calls the function later, during parse, when the arguments of
  // this call are gone.
  return [=](const std::string& s) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The end pointer must stand on the terminator: "12x" stops at the x and is refused. Empty
    // text needs its own test, since it converts to 0 with the end pointer already on the
    // terminator.
    if (s.empty() || !end || *end != '\0' || errno != 0 || v < min || v > max)
      throw CLI::ValidationError(
          name, "needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    set(v);
  };
}

}  // namespace

// Options that are not given leave the values already in `a` alone, so the defaults of AppOptions
// apply. After a usage error some fields may already have been set.
int ParseCommandLine(const std::vector<std::string>& args, AppOptions& a, std::string& out,
                     std::string& err) {
  CLI::App app{"Sky Rescue: the game in a window, or headless (autoplay, replays, screenshots).",
               "skyrescue"};
  // Has to come before the options are added, as they take these defaults when created. With
  // TakeLast, "--seed 1 --seed 2" gives 2 instead of an error.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  bool version = false;
  app.add_flag("--headless", a.headlessFlag,
               "no window: fixed 1/60 s frames as fast as the CPU allows");
  app.add_flag("--realtime", a.game.realtime, "headless, but paced at real time");
  app.add_option_function<std::string>(
         "--autoplay", Whole("--autoplay", 1, 100000, [&](long v) { a.autoplay = int(v); }),
         "the bot plays N levels, one line per level and a summary")
      ->type_name("N");
  // The check works in long, so seeds given here end at LONG_MAX although the value is stored as
  // uint64_t.
  app.add_option_function<std::string>(
         "--seed", Whole("--seed", 0, LONG_MAX, [&](long v) { a.game.seed = uint64_t(v); }),
         "seed of everything random (default 1)")
      ->type_name("S");
  app.add_option_function<std::string>(
         "--level",
         Whole("--level", 0, kMaxLevelCounter, [&](long v) { a.game.startLevel = int(v); }),
         "start at level index K of the level table")
      ->type_name("K");
  app.add_option("--save-dir", a.game.saveDir, "save folder (default $XDG_DATA_HOME/skyrescue)")
      ->type_name("DIR");
  app.add_option("--remote-config", a.game.services.remoteConfigFile,
                 "remote settings from a JSON file")
      ->type_name("FILE");
  app.add_option("--ab-values", a.game.services.abValuesFile,
                 "publisher A/B values from a JSON file")
      ->type_name("FILE");
  app.add_option_function<std::string>(
         "--ads",
         [&](const std::string& v) {
           // A policy the game does not know keeps the default, with one logged line.
           if (auto p = ParseAdPolicy(v))
             a.game.services.adPolicy = *p;
           else
             LogError("--ads takes watch, close, fail or none, not \"{}\"", v);
         },
         "headless videos: watch, close, fail or none")
      ->type_name("POLICY");
  app.add_option("--record", a.record, "write the run's touches, seed and start state")
      ->type_name("FILE");
  app.add_option("--replay", a.replay, "play a recorded run again and check its end state")
      ->type_name("FILE");
  app.add_option("--screenshot", a.screenshot, "write a PNG after --frames N frames, then quit")
      ->type_name("FILE");
  // The lower limit of 1 keeps the default of -1 free to mean that no frame count was given.
  app.add_option_function<std::string>(
         "--frames", Whole("--frames", 1, 1000000000, [&](long v) { a.frames = v; }),
         "frames to run (with --screenshot, or a plain limit)")
      ->type_name("N");
  app.add_flag("--verbose", a.verbose, "debug log lines");
  app.add_flag("--version", version, "print the version");

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them back to front
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to stand first; otherwise --help
    // would end as a usage error with code 1.
    out = app.help();
    return -1;
  } catch (const CLI::ParseError& e) {
    err = std::string("skyrescue: ") + e.what() + " (see --help)\n";
    return 1;
  }
  // Looked at after a successful parse, so "--version --frames 0" is still a usage error.
  if (version) {
    out = std::string("skyrescue ") + SR_VERSION + " (database " + DbManager::ApplicationVersion() +
          ")\n";
    return -1;
  }
  return 0;
}

}  // namespace sr
