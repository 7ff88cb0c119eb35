// The database of the running scene: DbManager::Find(), else the one the game manager
// opened itself.
#pragma once

#include "data/data.h"
#include "flow/flow.h"

namespace sr {

inline DbManager* SceneDb() {
  if (DbManager* db = DbManager::Find()) return db;
  if (GameManager* gm = GameManager::get()) return &gm->db();
  return nullptr;
}

}  // namespace sr
