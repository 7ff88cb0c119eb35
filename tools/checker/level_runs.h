// Plays shipped levels with the autoplay bot, each from its own fresh start (its own save
// folder and seed), in worker processes side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "data/data.h"

struct Job {
  int index = 0;  // row of the level table
  uint64_t seed = 1;
  bool person = false;  // the person-like bot, else the exact one
};

struct Outcome {
  Job job;
  bool finished = false;  // the first try was decided within the time allowed
  sr::LevelResult result;
  std::vector<std::string> errors;  // logged by the game while it played, dead buttons
};

// One level's first try, as `job` says.
Outcome PlayLevel(const Job& job, const std::filesystem::path& assets);

// The jobs, spread over `workers` processes of this executable (`self`), in job order.
std::vector<Outcome> PlayInParallel(const std::vector<Job>& jobs, int workers,
                                    const std::filesystem::path& assets, const std::string& self);

// A worker's side: plays the jobs of `spec` (from PlayInParallel) and prints one line each.
int RunWorker(const std::string& spec, const std::filesystem::path& assets, bool verbose = false);

struct LevelRow {
  sr::Level level;
  std::vector<std::string> hazards;
  Outcome exact;
  int personRuns = 0, personWins = 0;
  std::string Rate() const;  // "90%", or "-" without person-like runs
};

// The hazards and set pieces of a level's phases, in order of first appearance.
std::vector<std::string> LevelHazards(const std::string& composition,
                                      const std::filesystem::path& assets);
void WriteLevelsDoc(const std::filesystem::path& file, const std::vector<LevelRow>& rows,
                    int seeds);
