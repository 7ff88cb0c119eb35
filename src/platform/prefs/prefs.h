// The preference store: small integer, float and string values by key, kept in
// one JSON file in the save folder and rewritten atomically on every change, or, with
// deferred writes, once per Flush for all the changes since the last one. FlushInBackground
// hands that one write to a writer thread, so the caller never waits for the disk.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sr {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // Loads the store kept in `file` (missing: empty store). A file that does not
  // parse is logged, moved aside to "<file>.corrupt" and replaced by an empty store.
  explicit Prefs(std::filesystem::path file);

  ~Prefs();  // writes what is not yet written
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Deferred: changes wait for Flush (the game flushes at the end of every frame, so a
  // frame's changes cost one atomic write). Off: every change is written at once.
  void SetDeferWrites(bool defer);
  // Writes the pending changes, if any, after any background write: when it returns true
  // every change so far is on disk. False when a write failed (the changes stay pending).
  bool Flush();
  // The pending changes, as they are now, go to disk on the writer thread (one write at a
  // time; a newer state replaces one not yet started). A write that fails leaves the
  // changes pending for the next flush.
  void FlushInBackground();
  bool pending() const { return dirty_; }

  // The file the game uses: the save folder + "/prefs.json".
  static std::filesystem::path DefaultPath();

  // The run's store. The engine core may own one and install it with SetRun;
  // without one, Run() opens DefaultPath() on first use and keeps it for the run.
  static Prefs& Run();
  static void SetRun(Prefs* prefs);  // nullptr: back to the lazily opened default

  // A key stored with another type reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::filesystem::path& file() const { return file_; }
  size_t size() const { return values_.size(); }

 private:
  void Load();
  void Set(std::string_view key, Value value);
  void Changed();
  bool Write() const;
  std::string Text() const;
  struct Writer;
  bool WaitForWriter();  // false when a background write failed since the last wait

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool defer_ = false;
  bool dirty_ = false;
  std::unique_ptr<Writer> writer_;  // started by the first FlushInBackground
};

}  // namespace sr
