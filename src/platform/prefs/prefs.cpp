/*
 * Keeps typed key-value preferences in memory and saves them as one JSON file. Setters and
 * deletions mark the store dirty and, unless writes are deferred, save at once through Flush.
 * FlushInBackground instead hands the complete text to a writer thread started on first use. Flush
 * waits for that thread before writing, so an older text cannot land on top of a newer one. A
 * failed background write is remembered and makes the store dirty again at the next flush of
 * either kind.
 */
#include "platform/prefs/prefs.h"

#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// File layout: {"format": 1, "values": {"<key>": {"int": 3} | {"float": 0.5} | {"string": "x"}}}.
// JSON escapes every character a key or value may hold, so no content can break the file.
constexpr int kFormat = 1;

// Holds the instance set by SetRun, which is not owned here; null means the default one is used.
Prefs*& InstalledRun() {
  static Prefs* p = nullptr;
  return p;
}

std::unique_ptr<Prefs>& DefaultRun() {
  static std::unique_ptr<Prefs> p;
  return p;
}

}  // namespace

// One thread that writes the newest text handed to it; the file name never changes.
struct Prefs::Writer {
  // Guards next, busy, failed and stop, which the writer thread shares with the callers.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> next;  // the newest text not yet started
  bool busy = false, failed = false, stop = false;
  // Declared last so that the mutex, condition and flags exist before Run starts using them.
  std::thread thread;

  explicit Writer(std::filesystem::path file) : thread([this, file] { Run(file); }) {}
  // Text still waiting is written before the thread ends, because Run returns only when next is
  // empty.
  ~Writer() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    thread.join();
  }
  void Run(const std::filesystem::path& file) {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [&] { return stop || next; });
      if (!next) return;  // stopped with nothing left to write
      std::string text = std::move(*next);
      next.reset();
      busy = true;
      // The lock is released during the slow write, so a caller can hand over newer text
      // meanwhile.
      lock.unlock();
      const bool ok = fs::WriteFileAtomic(file, text);
      if (!ok) LogError("Cannot save preferences to {}", file.string());
      lock.lock();
      busy = false;
      // A failure sticks through later successes until WaitForWriter or FlushInBackground reads
      // and clears it.
      failed = failed || !ok;
      changed.notify_all();
    }
  }
};

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

Prefs::~Prefs() {
  Flush();
}

// Idle means nothing waiting and nothing being written. The result covers all writes since the
// failure flag was last cleared, and asking clears it.
bool Prefs::WaitForWriter() {
  if (!writer_) return true;
  std::unique_lock lock(writer_->mutex);
  writer_->changed.wait(lock, [&] { return !writer_->next && !writer_->busy; });
  const bool ok = !writer_->failed;
  writer_->failed = false;
  return ok;
}

void Prefs::FlushInBackground() {
#ifdef __EMSCRIPTEN__
  Flush();  // the page has no threads
#else
  if (writer_) {
    std::lock_guard lock(writer_->mutex);
    if (writer_->failed) {
      dirty_ = true;  // try again with this write
      writer_->failed = false;
    }
  }
  if (!dirty_) return;
  // The text is made on the calling thread, so the writer never touches values_.
  std::string text = Text();
  if (!writer_) writer_ = std::make_unique<Writer>(file_);
  {
    std::lock_guard lock(writer_->mutex);
    // Replaces a text not yet started. Nothing is lost, since each text holds all the values: of
    // two quick calls, perhaps only the second reaches the disk.
    writer_->next = std::move(text);
  }
  writer_->changed.notify_all();
  // Cleared on handover, before the write is known to have worked; the failed flag brings it back
  // if not.
  dirty_ = false;
#endif
}

void Prefs::SetDeferWrites(bool defer) {
  defer_ = defer;
  if (!defer_) Flush();
}

bool Prefs::Flush() {
  // Even with no new changes, a failed background write is repeated here on the calling thread.
  if (!WaitForWriter()) dirty_ = true;
  if (!dirty_) return true;
  // dirty_ stays set on failure, so the next Flush tries again.
  if (!Write()) return false;
  dirty_ = false;
  return true;
}

void Prefs::Changed() {
  dirty_ = true;
  if (!defer_) Flush();
}

std::filesystem::path Prefs::DefaultPath() {
  return fs::SaveDir() / "prefs.json";
}

// The default store is created, and its file loaded, only when first asked for with nothing
// installed.
Prefs& Prefs::Run() {
  if (Prefs* p = InstalledRun()) return *p;
  auto& own = DefaultRun();
  if (!own) own = std::make_unique<Prefs>(DefaultPath());
  return *own;
}

void Prefs::SetRun(Prefs* prefs) {
  InstalledRun() = prefs;
}

// A missing file is a normal first start and leaves the store empty. An unusable one is moved
// aside, so the next save does not overwrite its content.
void Prefs::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  auto text = fs::ReadFile(file_);
  std::string problem;
  if (!text) {
    problem = "cannot be read";
  } else {
    // The last argument turns exceptions off; a syntax error yields a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") ||
        !doc["values"].is_object()) {
      problem = "is not a preference file";
    } else {
      for (const auto& [key, entry] : doc["values"].items()) {
        // One bad entry is skipped without giving up the rest of the file.
        if (!entry.is_object() || entry.size() != 1) continue;
        auto first = entry.begin();
        const std::string& type = first.key();
        const nlohmann::json& v = first.value();
        if (type == "int" && v.is_number_integer()) {
          // The member name decides the stored type, so {"float": 2} comes back as a float
          // although the number is whole.
          values_[key] = v.get<int>();
        } else if (type == "float" && v.is_number() && std::isfinite(v.get<double>()) &&
                   std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
          // A number beyond a float would read as infinity and be written back as null.
          values_[key] = v.get<float>();
        } else if (type == "string" && v.is_string()) {
          values_[key] = v.get<std::string>();
        } else {
          LogWarning("Preference '{}' in {} has an unreadable value; dropped", key, file_.string());
        }
      }
      return;
    }
  }
  std::filesystem::path aside = file_;
  // Appends to the whole name: prefs.json becomes prefs.json.corrupt.
  aside += ".corrupt";
  std::filesystem::rename(file_, aside, ec);
  LogError("Preference file {} {}; moved to {} and started empty", file_.string(), problem,
           aside.string());
  values_.clear();
}

bool Prefs::Write() const {
  if (!fs::WriteFileAtomic(file_, Text())) {
    LogError("Cannot save preferences to {}", file_.string());
    return false;
  }
  return true;
}

std::string Prefs::Text() const {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    // Each value is wrapped in an object with one member naming its type, which lets Load tell 1
    // stored as an int from 1 stored as a float.
    nlohmann::json entry;
    if (const int* i = std::get_if<int>(&value)) {
      entry["int"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      entry["float"] = *f;
    } else {
      entry["string"] = std::get<std::string>(value);
    }
    values[key] = std::move(entry);
  }
  nlohmann::json doc = {{"format", kFormat}, {"values", std::move(values)}};
  // Invalid UTF-8 is replaced rather than thrown: a bad string must never stop a save.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The type must match as well: a key holding a float or string gives the default, with no
// conversion. GetFloat and GetString follow the same rule.
int Prefs::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void Prefs::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  // An equal value causes no write. Equality includes the type, so replacing int 1 with float 1
  // counts as a change.
  if (it != values_.end() && it->second == value) return;
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  Changed();
}

void Prefs::SetInt(std::string_view key, int value) {
  Set(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  // JSON has no infinity or NaN; such a value would be written as null and be dropped on the next
  // load. The old value is kept.
  if (!std::isfinite(value)) {
    LogError("Preference '{}' not saved: {} is not a finite number", key, value);
    return;
  }
  Set(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key leaves the store unchanged and causes no save.
  if (it == values_.end()) return;
  values_.erase(it);
  Changed();
}

void Prefs::DeleteAll() {
  values_.clear();
  Changed();
}

}  // namespace sr
