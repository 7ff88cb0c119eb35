// The chest screen after a won bonus level: nine chests, the keys collected in the levels
// and a video for three more keys; each key opens a chest of the "Prize" row in turn.
// Include "chests/chests.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"
#include "services/services.h"

namespace sr {

class ButtonStateSetter;
class ChestItem;
class DbManager;
class Image;
class Text;

class ChestSystem : public Component, public RewardListener, public VideoRewardListener {
 public:
  static constexpr int kKeySlots = 3;

  // ---- scene settings
  Ref<GameObject> chestScreen;
  Ref<GameObject> chestGridTransform, chestPrefab;
  Vec2 chestCellSize{300, 300};  // grid spacing (canvas units), three columns
  Ref<Text> currentKeysText;
  Ref<GameObject> keysPanel;
  std::vector<Ref<Image>> keyImages;
  Color targetOriginalColor = Color::White();
  Color targetLockedColor{0.25f, 0.25f, 0.3f, 0.6f};
  Ref<GameObject> rvButton, noThanksButton;
  Ref<Text> noThanksText;
  Ref<GameObject> closePanelAlternativePosition;
  Ref<Image> bestPrizeIcon;
  Ref<Text> bestPrizeQuantityText;
  Ref<GameObject> bestPrizeCoin;  // shown beside the quantity
  Ref<Text> coinsText;            // the balance, as the coins flying to it let it show
  Ref<GameObject> previewPanel, previewCoins;
  Ref<Image> previewImage;
  float previewSeconds = 2.5f;  // a won skin's picture hides by itself after this
  Ref<ButtonStateSetter> buttonStates;
  float heartBeatPeriod = 1, maxHeartBeatSize = 1, middleHeartBeatSize = 0.8f,
        heartBeatPartDuration = 0.2f;
  std::string heartPartEase = "InOutSine", apparitionEase = "OutBack";
  bool debugOpenAtStart = false;

  // ---- state
  int currentKeys = 0;
  int chestIndex = 0;  // row of "Prize"
  std::vector<std::string> currentPrizes;
  int openingChestIndex = 0;  // chests opened on this screen
  bool showNoThanks = false;
  bool chestsOpened = false;  // the screen was shown
  std::string contentFault;   // why the prizes cannot be used (empty: they can)
  std::vector<Ref<ChestItem>> chests;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<RewardListener>(this); }
  void OnDisable() override { LeaveListeners<RewardListener>(this); }
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  static ChestSystem* get() { return SceneSingleton<ChestSystem>::Get(); }

  // RewardListener: after a won bonus level.
  void OpenChestPanel() override { OpenPanel(); }
  void OpenPanel();
  // The close button; once.
  void ClosePanel();
  // The video button: three more keys.
  void OnGetMoreKeysPress();
  void OnGetKeysSuccess();
  void OnRewardedVideoFinished(VideoRewardType type, bool rewarded) override;
  // A chest asks to open: takes a key and starts the opening, or refuses with a shake.
  bool TryOpen(ChestItem& chest);
  // Hides the won skin's picture (a tap on it).
  void HidePreview();

  bool closed() const { return closed_; }
  bool keysVideoPending() const { return keysVideoPending_; }

 private:
  void SetUpPrizes();
  void MakeChests();
  void RefreshKeys();
  Sequence Open(Ref<ChestItem> chest);
  void OpenedChest(ChestItem& chest);
  void OutOfKeys();
  void ShowCloseButton(bool asContinue);
  Sequence DelayedNoThanks();
  Sequence HeartBeat();
  Sequence PreviewTimeout();
  void SetVideoButton(bool shown, bool enabled);
  DbManager* Db() const;

  bool setUp_ = false;
  bool closed_ = false;
  bool keysVideoPending_ = false;
  bool closeShown_ = false;
  int opening_ = 0;  // chests shaking before their reveal
  SequenceHandle heartBeat_;
  Tween rvTween_;
};

}  // namespace sr
