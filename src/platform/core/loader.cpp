// Scene and template files: JSON trees of objects with their components and settings.
// Every problem is reported with file, object path and key, and a file with any
// problem is refused as a whole.
#include "platform/core/loader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

#include "platform/core/engine_impl.h"
#include "platform/core/file_value_json.h"
#include "platform/fs/fs.h"
#include "platform/log/log.h"

namespace sr {

using nlohmann::json;

// The first segment picks a root by name and Transform::Find follows the rest below it. Roots that
// share a name are tried in turn: with two roots "Phase_1", the path "Phase_1/Trigger" reaches the
// second when the first has no such child. Without a slash the first root of that name wins.
GameObject* LoadContext::Resolve(std::string_view path) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

static void IndexTemplates(Engine& e) {
  auto& impl = e.impl();
  if (impl.templatesIndexed) return;
  // Set before the scan, so a missing folder is not looked for again and files added later stay
  // out of the index.
  impl.templatesIndexed = true;
  std::error_code ec;
  auto dir = e.assetDir() / "templates";
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::filesystem::path> files;
  // An iteration error ends the loop and keeps the files found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  std::sort(files.begin(), files.end());  // the same choice on every machine
  for (auto& f : files) {
    std::string name = f.stem().string();
    // The key is the bare file stem, so subfolders do not separate names: a/Person.json and
    // b/Person.json collide, and emplace keeps the one that sorts first.
    auto [it, fresh] = impl.templateFiles.emplace(name, f);
    if (!fresh)
      LogError("Template '{}' is in both {} and {}; using the first", name, it->second.string(),
               f.string());
  }
}

// Answers without building anything, so a known name may still be refused when GetTemplate loads
// it. Stored templates are asked first because one can be there without an indexed file.
bool LoadContext::TemplateKnown(std::string_view name) const {
  Engine& e = Engine::Get();
  if (e.impl().templates.count(name)) return true;
  IndexTemplates(e);
  return e.impl().templateFiles.count(name) > 0;
}

namespace {
// Settings wait here until the whole tree stands, because their readers get the LoadContext and
// its roots are complete only then. The settings pointer leads into the parsed document, which
// must outlive ApplySettings.
struct PendingSettings {
  Component* component;
  const json* settings;
  std::string objectPath;
};
}  // namespace

// Builds one file's objects (a friend of GameObject and Component).
class SceneBuilder {
 public:
  SceneBuilder(LoadContext& ctx, LoadResult& result) : ctx_(ctx), result_(result) {}

  // Marks the file as refused but does not stop the build, so one load can report several
  // problems. An empty objectPath gives the shorter message, which also serves for a root whose
  // own path is not known yet.
  void Error(const std::string& objectPath, const std::string& key, const std::string& msg) {
    result_.ok = false;
    if (objectPath.empty())
      result_.errors.push_back(fmt::format("{}: {}: {}", ctx_.file(), key, msg));
    else
      result_.errors.push_back(
          fmt::format("{}: object '{}', {}: {}", ctx_.file(), objectPath, key, msg));
  }

  // Returns null only when j is not an object. After other errors the object still comes back, so
  // that the caller can hand it to DiscardBuilt with the rest.
  GameObject* BuildObject(const json& j, GameObject* parent, const std::string& parentPath) {
    if (!j.is_object()) {
      Error(parentPath, "children", "expected an object");
      return nullptr;
    }
    // An object may be a copy of another template ("template": "Person"); its other
    // keys then override the copy's name, tag, layer, flag and pose, its components'
    // settings, and add children and components.
    GameObject* source = nullptr;
    // When this yields null the error is already recorded; a plain object is built in its place so
    // the remaining keys still get checked.
    if (j.contains("template")) source = NestedTemplate(j["template"], parentPath);
    std::string name = source ? source->name() : "GameObject";
    if (j.contains("name")) {
      if (j["name"].is_string())
        name = j["name"].get<std::string>();
      else
        Error(parentPath, "name", "expected a string");
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    Engine& e = Engine::Get();
    GameObject* o;
    // Built as a template (inactive, outside any scene); the caller places it.
    if (source) {
      o = e.CloneDetached(*source);
      o->SetName(name);
      if (parent) o->transform().SetParent(&parent->transform(), false);
    } else if (parent) {
      o = &e.CreateObject(name, &parent->transform());
    } else {
      o = NewDetached(name);
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      std::string err;
      // These four are handled outside this loop. Every other key must match a branch below, so a
      // misspelt key refuses the file.
      if (key == "name" || key == "children" || key == "components" || key == "template") continue;
      if (key == "tag") {
        if (v.is_string())
          o->SetTag(v.get<std::string>());
        else
          Error(path, key, "expected a string");
      } else if (key == "layer") {
        // A number must lie in 0..31, so 31 passes and 32 is an error. For a name, a negative
        // result from NameToLayer means there is no such layer.
        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32)
          o->SetLayer(v.get<int>());
        else if (v.is_string() && LayerMask::NameToLayer(v.get<std::string>()) >= 0)
          o->SetLayer(LayerMask::NameToLayer(v.get<std::string>()));
        else
          Error(path, key, "expected a layer name or a number 0..31");
      } else if (key == "active") {
        // Written straight to the flag instead of through SetActive, so nothing is activated while
        // the tree is half built.
        if (v.is_boolean())
          o->activeSelf_ = v.get<bool>();
        else
          Error(path, key, "expected true or false");
      } else if (key == "position" || key == "scale") {
        Vec3 p;
        if (field::Read(FileValueAccess::Of(v), p, ctx_, err)) {
          if (key == "position")
            o->transform().SetLocalPosition(p);
          else
            o->transform().SetLocalScale(p);
        } else {
          Error(path, key, err);
        }
      } else if (key == "rotation") {
        Quat q;
        if (field::Read(FileValueAccess::Of(v), q, ctx_, err))
          o->transform().SetLocalRotation(q);
        else
          Error(path, key, err);
      } else {
        Error(path, key, "unknown key");
      }
    }
    if (j.contains("components")) {
      const json& comps = j["components"];
      if (!comps.is_array()) {
        Error(path, "components", "expected an array");
      } else {
        for (size_t i = 0; i < comps.size(); ++i) BuildComponent(comps[i], *o, path, i);
      }
    }
    // The returned child needs no handling: it was linked to o when it was made, and deleting the
    // root takes it along.
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array())
        Error(path, "children", "expected an array");
      else
        for (const json& c : ch) BuildObject(c, o, path);
    }
    return o;
  }

  // Creates the component or finds the copied one, and leaves its settings to ApplySettings. The
  // index goes into messages as, for example, "components[2]".
  void BuildComponent(const json& j, GameObject& o, const std::string& path, size_t index) {
    std::string where = fmt::format("components[{}]", index);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      Error(path, where, "expected an object with a \"type\"");
      return;
    }
    std::string typeName = j["type"].get<std::string>();
    const ComponentType* t = Engine::Get().registry().Find(typeName);
    if (!t) {
      Error(path, where, fmt::format("unknown component type '{}'", typeName));
      return;
    }
    if (!t->create) {
      Error(path, where, fmt::format("component type '{}' cannot be made from a file", typeName));
      return;
    }
    // On a template copy, settings go to its first component of that type, if any.
    for (auto& existing : o.components_)
      if (existing->type_ == t) {
        if (j.contains("enabled") && j["enabled"].is_boolean())
          existing->enabled_ = j["enabled"].get<bool>();
        // Only the keys given here are read later; the others keep the values that came with the
        // copy.
        pending_.push_back({existing.get(), &j, path});
        return;
      }
    Component* c = t->create();
    c->type_ = t;
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean())
        c->enabled_ = j["enabled"].get<bool>();
      else
        Error(path, typeName + ".enabled", "expected true or false");
    }
    c->owner_ = &o;
    c->phaseMask_ = t->phaseMask;
    o.components_.emplace_back(c);
    // Does the same wiring as GameObject::AttachComponent but leaves out OnAttached, so the engine
    // is not told of a component whose settings are still unread. Type and owner are filled in
    // before it is indexed.
    ComponentIndex::Add(Engine::Get().impl(), *c);
    pending_.push_back({c, &j, path});
  }

  // Needs the finished tree and ctx_.roots, so it runs once, after the last BuildObject. A failed
  // setting does not end the loop; values already written do no harm, since the caller then
  // deletes the objects.
  void ApplySettings() {
    for (auto& p : pending_) {
      const ComponentType& t = p.component->type();
      for (auto it = p.settings->begin(); it != p.settings->end(); ++it) {
        const std::string& key = it.key();
        // BuildComponent has already used these two.
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = t.FindField(key);
        if (!f) {
          Error(p.objectPath, t.name + "." + key, "unknown setting");
          continue;
        }
        std::string err;
        if (!f->read(*p.component, FileValueAccess::Of(it.value()), ctx_, err))
          Error(p.objectPath, t.name + "." + key, fmt::format("{} (a {})", err, f->typeName));
      }
    }
  }

  // Loads the named template on demand. GetTemplate may read its file, which runs BuildFromJson
  // with a builder of its own and can come back here for deeper copies.
  GameObject* NestedTemplate(const json& v, const std::string& where) {
    if (!v.is_string()) {
      Error(where, "template", "expected a template name");
      return nullptr;
    }
    std::string name = v.get<std::string>();
    auto& loading = Engine::Get().impl().loadingTemplates;
    // The list is the stack of template files being read. If A copies B and B copies A, it holds A
    // and B when A is asked for again; that refuses B, and A then fails because B is not
    // available.
    if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
      Error(where, "template", fmt::format("template '{}' would contain itself", name));
      return nullptr;
    }
    GameObject* t = Engine::Get().GetTemplate(name);
    if (!t) Error(where, "template", fmt::format("no template '{}' (missing or refused)", name));
    return t;
  }

  // For roots only; children are made through CreateObject or SetParent. The Template home keeps
  // the object inactive, and the caller owns it.
  static GameObject* NewDetached(const std::string& name) {
    auto* o = new GameObject(name);
    o->home_ = ObjectHome::Template;
    return o;
  }

 private:
  LoadContext& ctx_;
  LoadResult& result_;
  std::vector<PendingSettings> pending_;
};

// All or nothing: rootsOut grows only when the whole file is good. The early returns come before
// any object exists, so they have nothing to discard.
LoadResult BuildFromJson(const std::string& text, const std::string& fileLabel, bool isTemplate,
                         std::vector<GameObject*>& rootsOut) {
  LoadResult result;
  LoadContext ctx(fileLabel, isTemplate);
  SceneBuilder b(ctx, result);
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw. doc
  // must stay alive and unchanged until ApplySettings is done, because the pending settings point
  // into it.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    b.Error("", "file", "not valid JSON");
    return result;
  }
  if (isTemplate) {
    if (!doc.is_object() || !doc.contains("name")) {
      b.Error("", "file", "a template is one object with a \"name\"");
      return result;
    }
    if (GameObject* r = b.BuildObject(doc, nullptr, "")) ctx.roots.push_back(r);
  } else {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      b.Error("", "file", "a scene is {\"objects\": [ ... ]}");
      return result;
    }
    // A stray key refuses the scene, but its objects are still built so that their problems are
    // reported too.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") b.Error("", it.key(), "unknown key");
    for (const json& o : doc["objects"])
      if (GameObject* r = b.BuildObject(o, nullptr, "")) ctx.roots.push_back(r);
  }
  // Settings are read only for a tree without errors, so mistakes in them show up once the
  // structural ones are gone. The result is tested again below because this step can fail as well.
  if (result.ok) b.ApplySettings();
  if (!result.ok) {
    DiscardBuilt(ctx.roots);
    return result;
  }
  rootsOut.insert(rootsOut.end(), ctx.roots.begin(), ctx.roots.end());
  return result;
}

// Takes roots only: ~GameObject deletes the children. The list is emptied so no dead pointer stays
// with the caller.
void DiscardBuilt(std::vector<GameObject*>& roots) {
  for (GameObject* r : roots) delete r;  // never active: no callbacks to run
  roots.clear();
}

// ---------------------------------------------------------------- templates and build list

GameObject* Engine::GetTemplate(std::string_view name) {
  // Stored templates come before the refused list, so a name refused earlier is found again once
  // LoadTemplateFile has succeeded for it.
  auto it = impl_->templates.find(name);
  if (it != impl_->templates.end()) return it->second;
  auto& refused = impl_->refusedTemplates;
  // A refused name answers null at once, without reading the file or logging a second time.
  if (std::find(refused.begin(), refused.end(), name) != refused.end()) return nullptr;
  IndexTemplates(*this);
  auto f = impl_->templateFiles.find(name);
  if (f == impl_->templateFiles.end()) {
    LogError("Template '{}' not found under {}", name, (assetDir_ / "templates").string());
    refused.emplace_back(name);
    return nullptr;
  }
  LoadResult r = LoadTemplateFile(f->second);
  if (!r.ok) {
    refused.emplace_back(name);
    return nullptr;
  }
  // LoadTemplateFile stores the root under the file's stem, the same text that keys templateFiles,
  // so this second look-up finds it.
  it = impl_->templates.find(name);
  return it == impl_->templates.end() ? nullptr : it->second;
}

// Stores the template under its file stem; the "name" inside the file only names the object.
// Errors are logged here, so callers need not repeat them.
LoadResult Engine::LoadTemplateFile(const std::filesystem::path& file) {
  LoadResult r;
  auto text = fs::ReadFile(file);
  if (!text) {
    r.ok = false;
    r.errors.push_back(fmt::format("{}: cannot read the template file", file.string()));
  } else {
    std::vector<GameObject*> built;
    // Lets NestedTemplate notice a file that leads back to itself. The pop must follow the build
    // whether it worked or not, or later copies of this template would be refused.
    impl_->loadingTemplates.push_back(file.stem().string());
    r = BuildFromJson(*text, file.string(), true, built);
    impl_->loadingTemplates.pop_back();
    if (r.ok) {
      std::string name = file.stem().string();
      auto old = impl_->templates.find(name);
      if (old != impl_->templates.end()) {
        // The old root goes only after the new one was built, so a refused file leaves the earlier
        // template in place. Raw pointers to the old root are dead from here on.
        delete old->second;
        impl_->templates.erase(old);
      }
      // A successful template build yields exactly one root, so front() is valid.
      impl_->templates.emplace(name, built.front());
    }
  }
  for (auto& e : r.errors) LogError("{}", e);
  if (!r.ok) LogError("Template file {} refused", file.string());
  return r;
}

// Gives the indexed names in sorted order, then the stored templates that have no indexed file,
// also sorted. An indexed name is listed even if its file was refused.
std::vector<std::string> Engine::TemplateNames() {
  IndexTemplates(*this);
  std::vector<std::string> out;
  for (auto& [n, p] : impl_->templateFiles) out.push_back(n);
  for (auto& [n, t] : impl_->templates)
    if (!impl_->templateFiles.count(n)) out.push_back(n);
  return out;
}

// The engine's list is replaced only after every entry has passed; on failure SetBuildList is not
// called and the current list stays.
bool Engine::LoadBuildList() {
  auto path = assetDir_ / "scenes" / "build.json";
  auto text = fs::ReadFile(path);
  if (!text) {
    LogError("{}: cannot read the build list", path.string());
    return false;
  }
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") ||
      !doc["scenes"].is_array()) {
    LogError("{}: expected {{\"scenes\": [\"Name\", ...]}}", path.string());
    return false;
  }
  std::vector<SceneEntry> list;
  for (const json& s : doc["scenes"]) {
    if (!s.is_string()) {
      LogError("{}: scenes: expected scene names", path.string());
      return false;
    }
    // The name also gives the file: "Menu" becomes the entry "Menu" with "Menu.json".
    list.push_back({s.get<std::string>(), s.get<std::string>() + ".json", nullptr});
  }
  SetBuildList(std::move(list));
  return true;
}

}  // namespace sr
