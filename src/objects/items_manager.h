// Level items: candies, keys and the turbo-web item dropped from above the screen, and the
// objects that fill placeholders by weight. Include "objects/objects.h", not this file.
#pragma once

#include <string>
#include <vector>

#include "objects/objects.h"

namespace sr {

// The item templates of one item loop (a child of the items manager).
class LoopItemList : public Component {
 public:
  std::vector<TemplateRef> itemPrefabs;
};

struct LoopExplosiveProbabilities {
  float smallExplosiveProbs = 0, mediumExplosiveProbs = 0, bigExplosiveProbs = 0;  // percent
};

// Marks a key (a hookable candy): a caught key sets "CurrentKeys".
class ChestKey : public Component, public HookItem {
 public:
  bool IsKey() const override { return true; }
};

class ItemsManager : public ItemSource {
 public:
  static ItemsManager* get() { return SceneSingleton<ItemsManager>::Get(); }

  // ---- scene settings. The per-loop tables are parallel arrays, one entry per loop.
  std::vector<Ref<LoopItemList>> itemsByLoop;
  std::vector<TemplateRef> explosivePrefabs;  // small, medium, big
  std::vector<float> smallExplosiveProbs, mediumExplosiveProbs, bigExplosiveProbs;
  std::vector<TemplateRef> candyPrefabs;
  std::vector<int> maxCandies;
  std::vector<float> candyProbs;
  std::vector<int> maxKeys;
  std::vector<float> keyProbs;
  TemplateRef keyPrefab;
  TemplateRef turboWebItemPrefab;
  float candyCooldown = 2;

  // ---- run-time
  std::vector<LoopExplosiveProbabilities> probsByLoop;
  std::vector<int> itemLoopLevels, bombsLoopLevels;
  int candiesLoopLevels = 20, keysLoopLevels = 20;
  bool candiesOnCooldown = false;
  int itemLoop = 0, bombLoop = 0;
  bool loopsLoaded = false;
  std::vector<Ref<HookingObject>> dropped;  // every item dropped in this scene load

  void Awake() override;

  void CheckIfLoopsLoaded() override;
  void SpawnKey() override;
  void SpawnCandy(bool fromConnector) override;
  void TurboWebItemCountdown() override { SpawnTurboItem(); }
  void SpawnTurboItem();
  void ViewVideoForTurbo();

  // The template that fills a placeholder of `weight` (null: none of that weight).
  GameObject* GetItemByWeight(float weight);
  GameObject* ReplaceByExplosive();
  GameObject* OverrideWithCandy();

  // The loop of `level` for thresholds `levels`: how many thresholds are at or below it
  // (so past the last threshold the last loop holds).
  static int LoopIndexFor(const std::vector<int>& levels, int level);
  // Where drops start: above the middle of the view, or above and right of it into a
  // connector.
  static Vec3 DropPoint(bool intoConnector);

 private:
  HookingObject* Drop(const TemplateRef& prefab, bool intoConnector, bool keepRotation, bool spin);
  bool CurrentPhaseIsConnector() const;
  Sequence DelayedDrop(TemplateRef prefab, bool spin, bool keepRotation);
  Sequence TurboDropOnceTheSwitchIsKnown();
  Sequence CandyCooldown();
};

}  // namespace sr
