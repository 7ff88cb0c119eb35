// The outside services the game talks to: publisher SDK, remote configuration,
// rewarded videos, analytics, crash reports, attribution, store rating and URLs, and
// the feedback mail. Each is a small interface with a local implementation that a
// desktop player runs (platform/sdk/local_services.h, inside this module) and a scriptable
// fake for tests (platform/sdk_fakes/sdk_fakes.h, a library the game never links).
//
// Every callback and event reaches the game through a MainQueue, drained once per
// frame on the main loop; no service calls into the game from another thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/device/device.h"
#include "platform/haptics/haptics.h"
#include "platform/math/math.h"

namespace sr {

// ---------------------------------------------------------------------------
// Main-loop queue and events

// Work handed to the main loop. Post from any thread; Drain on the main loop once
// per frame with the frame's real (unscaled) time. Items run in due-time order,
// ties in posting order; an item posted while draining runs on a later drain.
class MainQueue {
 public:
  using Task = std::function<void()>;
  void Post(Task task) { PostAfter(0, std::move(task)); }
  void PostAfter(double seconds, Task task);
  // Advances the queue's clock by realDeltaSeconds and runs what is due. Returns the
  // number of tasks run.
  size_t Drain(double realDeltaSeconds);
  double now() const;
  size_t pending() const;

 private:
  struct Item {
    double due;
    uint64_t seq;
    Task task;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  double now_ = 0;
  uint64_t nextSeq_ = 0;
};

// A list of handlers. Handlers connect when a component is enabled and disconnect
// when it is disabled; a handler removed while an event is raised is not called.
template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  int Connect(Handler h) {
    int id = nextId_++;
    handlers_.push_back({id, std::make_shared<Handler>(std::move(h))});
    return id;
  }
  void Disconnect(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Raise(Args... args) const {
    auto copy = handlers_;
    for (const Entry& e : copy) {
      if (IsConnected(e.id)) (*e.fn)(args...);
    }
  }
  size_t size() const { return handlers_.size(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> fn;
  };
  bool IsConnected(int id) const {
    for (const Entry& e : handlers_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

// ---------------------------------------------------------------------------
// Publisher SDK

enum class TrackingAuthorization { NotRequired, Authorized, Denied };

class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;
  // Starts the SDK; the three events below follow in this order.
  virtual void Initialize() = 0;
  Signal<bool, std::string> onSettingsLoaded;  // success, remote-configuration error
  Signal<> onReady;
  Signal<> onRemoteServiceInitialized;

  // The A/B-test value for key, or fallback when the SDK has none.
  virtual std::string AbValue(std::string_view key, std::string_view fallback) const = 0;
  // The A/B value parsed as an integer; fallback when absent or not a number.
  int AbValueInt(std::string_view key, int fallback) const;

  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
  virtual void TrackEvent(std::string_view name, std::string_view extra1 = {},
                          std::string_view extra2 = {}, std::string_view extra3 = {}) = 0;

  virtual void RequestRateUs() = 0;
  virtual bool IsTrackingAuthorizationRequired() const = 0;
  // The answer arrives on the main loop.
  virtual void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) = 0;
  virtual void ShowPrivacyScreen() = 0;
};

// ---------------------------------------------------------------------------
// Remote configuration

enum class FetchStatus { Idle, Pending, Succeeded, Failed, TimedOut };
const char* FetchStatusName(FetchStatus status);

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Values returned for keys the fetch did not deliver.
  virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  // Fetches and activates; `done` runs on the main loop with the outcome, which
  // fetchStatus() also reports from then on.
  virtual void FetchAndActivate(std::function<void(FetchStatus)> done) = 0;
  virtual FetchStatus fetchStatus() const = 0;
  // Keys delivered by the last activated fetch (defaults are not counted).
  virtual std::vector<std::string> Keys() const = 0;
  bool HasKey(std::string_view key) const;
  // The fetched value, else the default, else "".
  virtual std::string GetString(std::string_view key) const = 0;
};

// ---------------------------------------------------------------------------
// Rewarded videos

class RewardedAds {
 public:
  virtual ~RewardedAds() = default;
  virtual bool IsRewardedVideoAvailable(std::string_view placement) const = 0;
  virtual void ShowRewardedVideo(std::string_view placement) = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  Signal<> onOpened;
  Signal<> onClosed;
  Signal<std::string> onRewarded;    // placement
  Signal<std::string> onShowFailed;  // error
  Signal<bool> onAvailabilityChanged;
  Signal<> onStarted;
  Signal<> onEnded;
};

// What the local mediation does with each show. Interactive shows the overlay and
// lets the player decide; the others decide on their own (headless runs, --ads).
enum class AdPolicy { Interactive, Watch, Close, Fail, None };
std::optional<AdPolicy> ParseAdPolicy(std::string_view text);  // watch|close|fail|none|interactive

// ---------------------------------------------------------------------------
// Analytics, crash reports, attribution

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void DesignEvent(std::string_view name, std::optional<double> value = std::nullopt) = 0;
  virtual void SetCustomDimension(int index, std::string_view value) = 0;
};

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
  virtual std::map<std::string, std::string> CustomKeys() const = 0;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void SetCurrencyCode(std::string_view code) = 0;
  virtual std::string CurrencyCode() const = 0;
};

// ---------------------------------------------------------------------------
// URLs, store rating, feedback mail

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens an http or https URL in the desktop's browser; anything else is refused
  // (false, logged).
  virtual bool OpenUrl(std::string_view url) = 0;
};

// Only http:// and https:// URLs without control characters or blanks.
bool IsOpenableUrl(std::string_view url);

class StoreRating {
 public:
  virtual ~StoreRating() = default;
  // The platform's store rating prompt for the given application id.
  virtual void ShowStoreRatingPrompt(std::string_view appId) = 0;
};

struct MailResult {
  bool sent = false;
  std::string error;  // empty when sent
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // False when a setting is missing; disabledReason() says which.
  virtual bool enabled() const = 0;
  virtual std::string disabledReason() const = 0;
  // Sends off the main loop; `done` runs on the main loop. Line breaks in the subject
  // are removed; the body is the user's text only.
  virtual void Send(std::string_view subject, std::string_view body,
                    std::function<void(MailResult)> done) = 0;
};

// ---------------------------------------------------------------------------
// In-game panels of the local services: the rewarded-video overlay and the simple
// dialogs of the publisher SDK. Pure logic and layout in screen pixels (origin bottom
// left, y up, as touches); the drawing is a thin UI layer over it (ServicePanelView).

struct PanelLayout {
  Rect panel;
  Rect closeButton;
};
// The panel centred on the screen with its close button; `buttonAtTop` puts the
// button in the top-right corner (video), else centred at the bottom (dialog).
PanelLayout LayoutPanel(ScreenSize screen, bool buttonAtTop);

class RewardedVideoOverlay {
 public:
  enum class State { Hidden, Playing, Finished };
  struct Events {
    std::function<void()> started;
    std::function<void()> ended;
    std::function<void()> closed;  // watched (after ended) or closed early
  };

  void SetEvents(Events e) { events_ = std::move(e); }
  void Start(std::string placement, double seconds);
  // Advances the countdown unless paused. At zero: ended, then closed.
  void Update(double realDeltaSeconds);
  void SetPaused(bool paused) { paused_ = paused; }
  // Closes early when the point is on the close button; true when it was handled
  // (any touch while the overlay is up is swallowed).
  bool HandleTouch(Vec2 screenPoint, ScreenSize screen);
  void CloseEarly();

  State state() const { return state_; }
  bool visible() const { return state_ == State::Playing; }
  bool watchedToEnd() const { return watched_; }
  const std::string& placement() const { return placement_; }
  // What the player is watching for, in their language: set by the game before it asks for a
  // video, shown as the overlay's title (the placement is a key, not a text for players).
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& caption() const { return caption_; }
  double remainingSeconds() const { return remaining_; }
  // Whole seconds shown on the countdown (5, 4, ... 1).
  int countdownNumber() const;

 private:
  void Finish(bool watched);
  Events events_;
  State state_ = State::Hidden;
  std::string placement_;
  std::string caption_;
  double remaining_ = 0;
  bool paused_ = false;
  bool watched_ = false;
};

// One simple dialog at a time (rate-us prompt, privacy screen); later ones wait.
class DialogHost {
 public:
  struct Dialog {
    std::string title;
    std::string message;
    std::string button;
  };
  void Show(Dialog d);
  bool visible() const { return !queue_.empty(); }
  const Dialog* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
  void Dismiss();
  bool HandleTouch(Vec2 screenPoint, ScreenSize screen);
  size_t shownCount() const { return shown_; }

 private:
  std::vector<Dialog> queue_;
  size_t shown_ = 0;
};

// ---------------------------------------------------------------------------
// Settings of the local services

struct MailSettings {
  std::string host;
  int port = 587;
  std::string user;  // the sender account, also the From address
  std::string password;
  std::string to;
  std::string caFile;  // optional CA bundle used instead of the system one (tests, private servers)
  int timeoutSeconds = 30;
};

// Reads "mail.json" in the save folder ({"host", "port", "user", "password", "to",
// "ca_file"}), then lets SR_MAIL_HOST, SR_MAIL_PORT, SR_MAIL_USER, SR_MAIL_PASSWORD,
// SR_MAIL_TO and SR_MAIL_CA_FILE override each value.
MailSettings LoadMailSettings(const std::filesystem::path& saveDir);
// Empty when complete, else the names of the missing settings.
std::string MissingMailSettings(const MailSettings& s);

// The full message text (headers and body, CRLF line ends) of a feedback mail.
// Subject and addresses lose every control character, so the user's text cannot
// add a header; the body goes as base64 (no line too long, none read as a header).
std::string ComposeMail(const MailSettings& s, std::string_view subject, std::string_view body,
                        std::string_view date);

struct ServicesOptions {
  std::filesystem::path abValuesFile;         // --ab-values FILE
  std::filesystem::path remoteConfigFile;     // --remote-config FILE
  std::filesystem::path remoteDefaultsFile;   // the shipped values, served without that file
  AdPolicy adPolicy = AdPolicy::Interactive;  // --ads watch|close|fail|none
  bool headless = false;
  double sdkStartDelay = 0.5;     // publisher SDK: seconds until settings-loaded
  double adFirstLoadDelay = 2.0;  // seconds until the first video is available (settings
                                  // file "ad_first_load_delay")
  double adReloadDelay = 1.0;     // seconds until the next video after one was shown
  double adVideoSeconds = 5.0;
  double adCloseAfterSeconds = 1.0;  // policy "close": seconds before closing early
  double fetchDelay = 0.3;           // remote configuration fetch
  std::string storeUrl;              // opened by the store prompt (settings file "store_url")
  std::string privacyUrl;            // the privacy page (settings file "privacy_url")
};

// ---------------------------------------------------------------------------
// The set of services the game runs with. Outlives scene loads. Not movable: the
// services hold references to its queue and panels.

struct Services {
  MainQueue queue;
  RewardedVideoOverlay adOverlay;  // the local panels; fakes leave them hidden
  DialogHost dialogs;
  ScreenSize screen{540, 960};  // for the panels' layout; the app keeps it current
  std::string privacyUrl;       // the privacy page; empty when none is configured

  std::unique_ptr<Device> device;
  std::unique_ptr<Haptics> haptics;
  std::unique_ptr<PublisherSdk> publisher;
  std::unique_ptr<RemoteConfig> remoteConfig;
  std::unique_ptr<RewardedAds> ads;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<CrashReporter> crashes;
  std::unique_ptr<Attribution> attribution;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<StoreRating> storeRating;
  std::unique_ptr<Mailer> mailer;

  Services() = default;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // One frame of the services: the overlay's countdown, then the queue.
  void Update(double realDeltaSeconds);
  // Offers a touch to the service panels first; true when a panel took it (the game
  // must then ignore it).
  bool HandleTouch(Vec2 screenPoint);
  bool panelVisible() const { return adOverlay.visible() || dialogs.visible(); }
  // Set by ServicePanelView: its UI buttons take the panels' touches.
  bool panelsDrawnByUi = false;
};

// The local services a desktop or headless player runs. Reads the save folder's
// "services.json" ({"store_url", "privacy_url", "ad_first_load_delay"}) and "mail.json"; installs
// the crash handlers (reports in the save folder's "crashes").
std::unique_ptr<Services> CreateLocalServices(const ServicesOptions& options);

// The services the running game uses (set by the app, cleared at exit).
Services* ActiveServices();
void SetActiveServices(Services* services);

class Input;

// Joins the services to the frame: in BeginFrame (add it after the input and the UI) the
// overlay's countdown runs and the queue is drained with the frame's real time. Without a
// ServicePanelView, touches that begin while a panel is up go to Services::HandleTouch
// (the game should then skip them: Services::panelVisible()).
//   engine.AddSystem<ServicesSystem>(services, &input);
class ServicesSystem : public EngineSystem {
 public:
  explicit ServicesSystem(Services& services, Input* input = nullptr)
      : services_(services), input_(input) {}
  void BeginFrame() override;
  Services& services() { return services_; }

 private:
  Services& services_;
  Input* input_;
};

// The panels drawn with UI widgets on their own canvas, kept across scene loads: a dimmed
// backdrop that keeps every touch from the game, the panel with its title and countdown or
// message, and the close button, placed where LayoutPanel puts them.
class ServicePanelView : public Component {
 public:
  // Builds the view for these services (they must outlive the engine's objects).
  static ServicePanelView& Create(Services& services);
  void LateUpdate() override;
  void OnDestroy() override;

  Ref<GameObject> root, panel, title, body, button, buttonLabel;

 private:
  void Place(const Ref<GameObject>& o, const Rect& screenRect);
  Services* services_ = nullptr;  // not an engine object: outlives every scene
};

}  // namespace sr
