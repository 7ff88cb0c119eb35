// The database of the running scene: the game manager's, else the scene's DbManager.
#pragma once

#include "data/data.h"
#include "flow/flow.h"

namespace sr {

inline DbManager* SceneDb() {
  if (GameManager* gm = GameManager::get()) return &gm->db();
  if (DbManager* db = GameManager::database.get()) return db;
  return DbManager::get();
}

}  // namespace sr
