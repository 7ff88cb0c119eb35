// Base of every database record: the row key and the link back to the store
// that loaded it, so that a record can save itself.
#pragma once

#include <memory>
#include <string_view>

namespace sr {

class CustomSQLManager;

struct DbTable {
  int id = 0;  // primary key; 0 until the row is inserted
};

// Record types derive from DbRecord<Self> and provide
//   static constexpr std::string_view kTableName = "<table>";
//   template <class V> void Columns(V&& v) { v("column", field); ... }
// with fields of type int, float, bool or std::string. The table name is only
// ever taken from kTableName.
template <class T>
struct DbRecord : DbTable {
  // Updates the row with this id, or inserts it (the new id is written back).
  // False, with a log line, when the record belongs to no open store.
  bool Save();

  std::weak_ptr<CustomSQLManager> store;
};

}  // namespace sr
