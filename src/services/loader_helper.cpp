/*
 * Shows and hides a loading panel with one shared timer, timer_, and separately loads scene 1
 * after a delay. ShowLoader goes through ShowTimedLoader, whose sequence CloseAfter turns the
 * panel off again.
 */
#include "services/loader_helper.h"

namespace sr {

LoaderHelper* LoaderHelper::get() {
  if (LoaderHelper* l = SceneSingleton<LoaderHelper>::Get()) return l;
  return FindObjectOfType<LoaderHelper>(true);
}

void LoaderHelper::Awake() {
  SceneSingleton<LoaderHelper>::Register(this);
}

void LoaderHelper::OnDestroy() {
  SceneSingleton<LoaderHelper>::Unregister(this);
}

void LoaderHelper::ShowLoader() {
  ShowTimedLoader(defaultSeconds);
}

void LoaderHelper::ShowTimedLoader(float seconds) {
  // Without this an earlier timer would close the new overlay: shown at 0 s and at 3 s for 4 s
  // each, it would close at 4 s, not 7 s.
  StopSequence(timer_);
  if (GameObject* p = panel.Get()) p->SetActive(true);
  timer_ = StartSequence(CloseAfter(seconds));
}

void LoaderHelper::HideLoader() {
  StopSequence(timer_);
  if (GameObject* p = panel.Get()) p->SetActive(false);
}

bool LoaderHelper::shown() const {
  const GameObject* p = panel.Get();
  return p && p->activeSelf();
}

Sequence LoaderHelper::CloseAfter(float seconds) {
  co_await WaitRealSeconds(seconds);
  if (GameObject* p = panel.Get()) p->SetActive(false);
}

void LoadingManager::Start() {
  StartSequence(LoadGame());
}

Sequence LoadingManager::LoadGame() {
  co_await WaitSeconds(delay);
  SceneManager::LoadScene(1);
}

}  // namespace sr
