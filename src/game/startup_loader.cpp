#include "game/game.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk.h"

namespace sr {

void StartupLoader::Start() {
  started_ = Time::RealTime();
  if (Services* s = ActiveServices(); s && s->publisher) {
    // The upgrade and the reset reload scenes, so the loader may be gone when the SDK
    // answers: the handler holds a handle, and the connection ends with the loader.
    readyConnection_ = s->publisher->onReady.Connect([self = Ref<StartupLoader>(this)] {
      if (StartupLoader* loader = self.Get()) loader->sdkReady_ = true;
    });
    s->publisher->Initialize();
  } else {
    sdkReady_ = true;
  }
  load_ = SceneManager::LoadSceneAsync(1);
  load_->allowSceneActivation = false;
}

void StartupLoader::Update() {
  if (!load_) return;
  if (GameObject* bar = loadingBar.Get()) {
    Vec3 s = bar->transform().localScale();
    s.x = std::max(0.02f, load_->progress() / 0.9f);
    bar->transform().SetLocalScale(s);
  }
  const double waited = Time::RealTime() - started_;
  if (load_->failed()) {
    LogError("The game scene could not be loaded");
    load_.reset();
    return;
  }
  if (load_->progress() >= 0.9f && waited >= minShow && (sdkReady_ || waited >= maxWait)) {
    if (!sdkReady_) LogWarning("Publisher SDK not ready after {} s: starting anyway", maxWait);
    Disconnect();
    load_->allowSceneActivation = true;
  }
}

void StartupLoader::OnDestroy() {
  Disconnect();
}

void StartupLoader::Disconnect() {
  if (Services* s = ActiveServices(); s && s->publisher && readyConnection_ >= 0)
    s->publisher->onReady.Disconnect(readyConnection_);
  readyConnection_ = -1;
}

}  // namespace sr
