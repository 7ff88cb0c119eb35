// Loading scene and template files (internal to the core).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace sr {

// What a setting reader needs while one file loads: the file's objects, for paths.
class LoadContext {
 public:
  LoadContext(std::string file, bool isTemplate)
      : file_(std::move(file)), isTemplate_(isTemplate) {}
  const std::string& file() const { return file_; }
  bool isTemplate() const { return isTemplate_; }
  // "Root/Child/Grandchild": the first name is one of the file's top-level objects.
  GameObject* Resolve(std::string_view path) const;
  bool TemplateKnown(std::string_view name) const;

  std::vector<GameObject*> roots;

 private:
  std::string file_;
  bool isTemplate_;
};

}  // namespace sr
