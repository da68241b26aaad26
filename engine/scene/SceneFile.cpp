/*
 * Turns scene and prefab JSON into object nodes, tries a scene document out in a scratch world and
 * creates its objects in a live one. Text passes through ParseJson and ParseTopLevel to a Parser,
 * which walks the objects recursively, loads the prefabs they name on the way and checks keys,
 * component types and field names. Field values are only carried along as JSON until SceneBuilder
 * builds the document, in Check or Instantiate. Parser methods return false once a message is
 * stored, and Parse or ParsePrefab wraps that message in a failed Result. Instantiate does not run
 * Check itself, and it wakes objects only after a complete build.
 */
#include "engine/scene/SceneFile.h"

#include <set>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {

using nlohmann::json;

// Only records where the JSON parser stopped and why.
struct SyntaxErrorCatcher : nlohmann::json_sax<json> {
  std::size_t position = 0;  // just past the offending token
  std::size_t tokenLength = 0;
  std::string reason;

  // The value callbacks accept everything and store nothing; returning true keeps the parser going
  // until it reaches the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string& lastToken,
                   const nlohmann::detail::exception& ex) override {
    position = pos;
    tokenLength = lastToken.size();
    reason = ex.what();
    // Returning false ends the parse, so the values stored here belong to the first error.
    return false;
  }
};

// "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error ..."
// keeps what follows the location.
std::string TrimReason(const std::string& what) {
  std::string reason = what;
  if (const size_t bracket = reason.find("] "); bracket != std::string::npos) {
    reason = reason.substr(bracket + 2);
  }
  // The colon is searched for from "column " onward, so an earlier one in the text cannot end the
  // cut too soon.
  if (const size_t column = reason.find("column "); column != std::string::npos) {
    if (const size_t colon = reason.find(": ", column); colon != std::string::npos) {
      reason = reason.substr(colon + 2);
    }
  }
  return reason;
}

// Integers and fractions both count as numbers; booleans, strings and nulls do not, which lets the
// caller read three floats without further checks.
bool IsVector3(const json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& e : v) {
    if (!e.is_number()) return false;
  }
  return true;
}

// Reads one file's objects. Stops at the first problem, which it keeps as the one
// message the load reports.
class Parser {
 public:
  // Both arguments are kept as references and must outlive the parser.
  Parser(const std::string& file, const ContentContext& content) : file_(file), content_(content) {}

  const std::string& Error() const { return error_; }

  bool ParseObject(const json& j, const std::string& parentPath, size_t index, ObjectNode& out) {
    // Stands in for the path until the name is known. The object at index 2 under "Station" is
    // reported as "Station/#2", and a root at index 2 as "#2".
    const std::string unnamed =
        (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(index);
    if (!j.is_object()) {
      return Fail(unnamed, "expected an object {\"name\": ...}, got " + field_detail::Describe(j));
    }
    // The presence of the key alone makes this an instance, which relaxes the need for a name and
    // admits "overrides" further down.
    const bool instance = j.contains("prefab");
    if (instance) {
      const auto& p = j["prefab"];
      if (!p.is_string() || p.get_ref<const std::string&>().empty()) {
        return Fail(unnamed,
                    "\"prefab\" must be an asset address, got " + field_detail::Describe(p));
      }
      out.prefabAddress = p.get<std::string>();
    }

    if (j.contains("name")) {
      const auto& n = j["name"];
      if (!n.is_string() || n.get_ref<const std::string&>().empty()) {
        return Fail(unnamed,
                    "\"name\" must be a non-empty string, got " + field_detail::Describe(n));
      }
      // Paths join names with '/', so a name containing one would read as two levels.
      if (n.get_ref<const std::string&>().find('/') != std::string::npos) {
        return Fail(unnamed, "name '" + n.get<std::string>() + "' must not contain '/'");
      }
      out.name = n.get<std::string>();
    } else if (!instance) {
      return Fail(unnamed, "an object needs a \"name\"");
    }

    // The prefab has to be loaded before the path is built, because an unnamed instance takes its
    // name from the prefab's root.
    if (instance && !LoadPrefab(out, parentPath, unnamed)) return false;
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + NodeName(out);

    static const std::set<std::string> kPlainKeys = {"name",      "tag",        "layer",   "active",
                                                     "transform", "components", "children"};
    // Unknown keys are errors, so a misspelt key is reported instead of being ignored. On a plain
    // object "overrides" counts as unknown too.
    for (const auto& [key, value] : j.items()) {
      if (kPlainKeys.count(key) != 0) continue;
      if (instance && (key == "prefab" || key == "overrides")) continue;
      return Fail(path, "unknown key '" + key + "' (known: name, tag, layer, active, transform, " +
                            "components, children" + (instance ? ", prefab, overrides" : "") + ")");
    }

    if (j.contains("tag")) {
      const auto& t = j["tag"];
      if (!t.is_string())
        return Fail(path, "\"tag\" must be a string, got " + field_detail::Describe(t));
      out.tag = t.get<std::string>();
    }
    if (j.contains("layer")) {
      const auto& l = j["layer"];
      // The range is tested at 64 bits before the value is narrowed to int. 0 and 31 pass, 32 and
      // -1 fail, and 3.0 fails because JSON holds it as a floating-point number.
      if (!l.is_number_integer() || l.get<std::int64_t>() < 0 || l.get<std::int64_t>() > 31) {
        return Fail(path,
                    "\"layer\" must be an integer from 0 to 31, got " + field_detail::Describe(l));
      }
      out.layer = l.get<int>();
    }
    if (j.contains("active")) {
      const auto& a = j["active"];
      if (!a.is_boolean())
        return Fail(path, "\"active\" must be true or false, got " + field_detail::Describe(a));
      out.active = a.get<bool>();
    }
    if (j.contains("transform") && !ParseTransform(j["transform"], path, out)) return false;

    if (j.contains("components")) {
      const auto& list = j["components"];
      if (!list.is_array())
        return Fail(path, "\"components\" must be a list, got " + field_detail::Describe(list));
      // A node is appended only after it has parsed completely, so the list holds no half-read
      // component; overrides and children follow the same pattern.
      for (const auto& c : list) {
        ComponentNode node;
        if (!ParseComponent(c, path, node)) return false;
        out.components.push_back(std::move(node));
      }
    }
    if (instance && j.contains("overrides")) {
      const auto& list = j["overrides"];
      if (!list.is_array())
        return Fail(path, "\"overrides\" must be a list, got " + field_detail::Describe(list));
      for (const auto& o : list) {
        ComponentOverride node;
        if (!ParseOverride(o, path, node)) return false;
        out.overrides.push_back(std::move(node));
      }
    }
    if (j.contains("children")) {
      const auto& list = j["children"];
      if (!list.is_array())
        return Fail(path, "\"children\" must be a list, got " + field_detail::Describe(list));
      // The index goes along so that a child whose name is missing or malformed can still be
      // located in messages.
      for (size_t i = 0; i < list.size(); ++i) {
        ObjectNode child;
        if (!ParseObject(list[i], path, i, child)) return false;
        out.children.push_back(std::move(child));
      }
    }
    return true;
  }

  // Keeps the first message and ignores later ones. It returns false so that callers can report
  // and leave in one statement.
  bool Fail(const std::string& path, const std::string& message) {
    if (error_.empty()) error_ = file_ + ": object '" + path + "': " + message;
    return false;
  }
  bool FailFile(const std::string& message) {
    if (error_.empty()) error_ = file_ + ": " + message;
    return false;
  }

 private:
  bool LoadPrefab(ObjectNode& out, const std::string& parentPath, const std::string& unnamed) {
    const std::string& address = out.prefabAddress;
    // NodeName cannot serve here, since the prefab that might supply the name is not loaded yet;
    // the object's own name or its index is used instead.
    const std::string path =
        out.name ? (parentPath.empty() ? "" : parentPath + "/") + *out.name : unnamed;
    // The entry is looked up before loading so that an unknown address, an asset of another type
    // and a failed load each get their own message.
    const AssetEntry* entry = content_.assets.FindEntry(address);
    if (!entry) return Fail(path, "unknown prefab '" + address + "' (no asset at that address)");
    if (entry->type != "prefab") {
      return Fail(path, "asset '" + address + "' is a " + entry->type + " asset, not a prefab");
    }
    auto prefab = content_.assets.LoadNow<Prefab>(address);
    if (!prefab)
      return Fail(path, "prefab '" + address + "' failed to load: " + prefab.ErrorMessage());
    out.prefab = prefab.Value();
    return true;
  }

  bool ParseTransform(const json& t, const std::string& path, ObjectNode& out) {
    if (!t.is_object())
      return Fail(path, "\"transform\" must be an object, got " + field_detail::Describe(t));
    for (const auto& [key, value] : t.items()) {
      // Picks the optional that the key writes to. A key that is absent leaves its optional
      // untouched, so a given value stays distinct from one that was left out.
      std::optional<Vector3>* slot = key == "position"   ? &out.position
                                     : key == "rotation" ? &out.rotation
                                     : key == "scale"    ? &out.scale
                                                         : nullptr;
      if (!slot) {
        return Fail(path, "unknown transform key '" + key + "' (known: position, rotation, scale)");
      }
      // This check must precede the assignment below, which reads three numbers by index.
      if (!IsVector3(value)) {
        return Fail(path, "transform \"" + key + "\" must be [x, y, z], got " +
                              field_detail::Describe(value));
      }
      *slot = Vector3{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    }
    return true;
  }

  // {"type": "Train", "enabled": true, "fields": {...}}
  bool ParseComponent(const json& c, const std::string& path, ComponentNode& out) {
    if (!c.is_object())
      return Fail(
          path, "a component must be an object {\"type\": ...}, got " + field_detail::Describe(c));
    // The type comes first because the messages below name it and ReadFields checks field names
    // against it.
    if (!ReadType(c, path, out.type)) return false;
    for (const auto& [key, value] : c.items()) {
      if (key != "type" && key != "enabled" && key != "fields") {
        return FailComponent(path, out.type->Name(),
                             "unknown key '" + key + "' (known: type, enabled, fields)");
      }
    }
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) {
        return FailComponent(path, out.type->Name(), "\"enabled\" must be true or false");
      }
      out.enabled = c["enabled"].get<bool>();
    }
    return ReadFields(c, path, *out.type, out.fields);
  }

  // {"path": "Body", "type": "Train", "enabled": false, "fields": {...}}
  bool ParseOverride(const json& o, const std::string& path, ComponentOverride& out) {
    if (!o.is_object())
      return Fail(
          path, "an override must be an object {\"type\": ...}, got " + field_detail::Describe(o));
    if (o.contains("path")) {
      if (!o["path"].is_string()) return Fail(path, "an override's \"path\" must be a string");
      out.path = o["path"].get<std::string>();
    }
    // Messages name the object being overridden, not just the instance. With the instance at
    // "Depot/Tram" and the path "Body" this gives "Depot/Tram/Body"; an empty path means the
    // instance's own root. The path is not looked up here.
    const std::string target = out.path.empty() ? path : path + "/" + out.path;
    if (!ReadType(o, target, out.type)) return false;
    for (const auto& [key, value] : o.items()) {
      if (key != "path" && key != "type" && key != "enabled" && key != "fields") {
        return FailComponent(
            target, out.type->Name(),
            "unknown override key '" + key + "' (known: path, type, enabled, fields)");
      }
    }
    if (o.contains("enabled")) {
      if (!o["enabled"].is_boolean()) {
        return FailComponent(target, out.type->Name(), "\"enabled\" must be true or false");
      }
      out.enabled = o["enabled"].get<bool>();
    }
    return ReadFields(o, target, *out.type, out.fields);
  }

  bool ReadType(const json& c, const std::string& path,
                std::shared_ptr<const ComponentTypeInfo>& out) {
    if (!c.contains("type") || !c["type"].is_string()) {
      return Fail(path, "a component needs a \"type\" name");
    }
    const auto& name = c["type"].get_ref<const std::string&>();
    // A node's transform has its own key, so listing it as a component is refused before the
    // registry is asked.
    if (name == "Transform") {
      return Fail(path, "the Transform is not a listed component; set it with \"transform\"");
    }
    out = content_.components.Find(name);
    if (!out) return Fail(path, "unknown component type '" + name + "'");
    return true;
  }

  bool ReadFields(const json& c, const std::string& path, const ComponentTypeInfo& type,
                  json& out) {
    // Leaving out "fields" is valid and leaves the output as it was.
    if (!c.contains("fields")) return true;
    const auto& fields = c["fields"];
    if (!fields.is_object()) {
      return FailComponent(path, type.Name(),
                           "\"fields\" must be an object, got " + field_detail::Describe(fields));
    }
    for (const auto& [key, value] : fields.items()) {
      // Only names are checked at this stage. A value of the wrong type passes and comes to light
      // when the fields are set during a build.
      if (!type.FindField(key)) {
        std::string known;
        for (const auto& f : type.Fields()) known += (known.empty() ? "" : ", ") + f.name;
        return FailComponent(
            path, type.Name(),
            "unknown field '" + key + "' (" +
                (known.empty() ? std::string("it has no fields") : "known: " + known) + ")");
      }
    }
    // The fields are copied because the parsed JSON lives only until Parse or ParsePrefab returns,
    // while the node is handed to the caller.
    out = fields;
    return true;
  }

  // Follows the same first-message rule as Fail, but adds the component type to the location.
  bool FailComponent(const std::string& path, const std::string& type, const std::string& message) {
    if (error_.empty())
      error_ = file_ + ": object '" + path + "', component '" + type + "': " + message;
    return false;
  }

  const std::string& file_;
  const ContentContext& content_;
  std::string error_;
};

// Accepts an object with exactly one key, the given one, and returns the whole parsed value so
// that the caller can index it without checking again. The type of the value under the key is left
// to the caller.
Result<json> ParseTopLevel(std::string_view text, const std::string& file, const char* key,
                           const char* shape) {
  auto parsed = SceneFile::ParseJson(text, file);
  if (!parsed) return parsed;
  const json& j = parsed.Value();
  if (!j.is_object()) return Fail(file + ": expected " + std::string(shape) + " at the top");
  for (const auto& [k, v] : j.items()) {
    if (k != key)
      return Fail(file + ": unknown top-level key '" + k + "' (expected only \"" + key + "\")");
  }
  // An empty object passes the loop above without complaint and is caught here.
  if (!j.contains(key)) return Fail(file + ": expected " + std::string(shape) + " at the top");
  return parsed;
}

}  // namespace

// The result is a reference, so the fallback name has to be a static and not a temporary. A node's
// own name wins over the prefab's, which lets two instances of one prefab have different names.
const std::string& NodeName(const ObjectNode& node) {
  if (node.name) return *node.name;
  if (node.prefab) return node.prefab->RootName();
  static const std::string kUnnamed = "GameObject";
  return kUnnamed;
}

Result<nlohmann::json> SceneFile::ParseJson(std::string_view text, const std::string& file) {
  // The last argument turns exceptions off, so bad syntax gives a discarded value. That value
  // carries no position, which is why the text is parsed a second time with the catcher, and only
  // on failure.
  json parsed = json::parse(text.begin(), text.end(), nullptr, false);
  if (!parsed.is_discarded()) return parsed;
  SyntaxErrorCatcher catcher;
  json::sax_parse(text.begin(), text.end(), &catcher);
  // Point at the start of the offending token.
  const size_t offset =
      std::min(catcher.position >= catcher.tokenLength ? catcher.position - catcher.tokenLength : 0,
               text.size());
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return Fail(file + ":" + std::to_string(line) + ":" + std::to_string(column) +
              ": malformed JSON: " + TrimReason(catcher.reason));
}

Result<SceneDocument> SceneFile::Parse(std::string_view text, const std::string& file,
                                       const ContentContext& content) {
  auto top = ParseTopLevel(text, file, "objects", "{\"objects\": [...]}");
  // The message is rewrapped because the failed Result holds JSON while this function returns a
  // document.
  if (!top) return Fail(top.ErrorMessage());
  const json& objects = top.Value()["objects"];
  if (!objects.is_array()) return Fail(file + ": \"objects\" must be a list");
  SceneDocument document;
  document.file = file;
  Parser parser(file, content);
  // One parser serves all the roots and the loop ends at the first failure, so no partly read
  // document is returned.
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectNode node;
    if (!parser.ParseObject(objects[i], "", i, node)) return Fail(parser.Error());
    document.objects.push_back(std::move(node));
  }
  return document;
}

Result<ObjectNode> SceneFile::ParsePrefab(std::string_view text, const std::string& file,
                                          const ContentContext& content) {
  auto top = ParseTopLevel(text, file, "root", "{\"root\": {...}}");
  if (!top) return Fail(top.ErrorMessage());
  ObjectNode root;
  Parser parser(file, content);
  // The root is parsed with no parent and index 0, so without a usable name it appears as "#0" in
  // messages. A value that is not an object is rejected inside ParseObject.
  if (!parser.ParseObject(top.Value()["root"], "", 0, root)) return Fail(parser.Error());
  return root;
}

Status SceneFile::Check(const SceneDocument& document, const ContentContext& content) {
  // The world is declared before the builder that refers to it, so it is destroyed after the
  // builder. Wake is not called, which keeps the trial from running creation steps.
  World scratch;
  SceneBuilder builder(scratch, content);
  return builder.BuildDocument(document, scratch.ActiveScene());
}

Result<SceneDocument> SceneFile::Load(std::string_view text, const std::string& file,
                                      const ContentContext& content) {
  auto document = Parse(text, file, content);
  if (!document) return document;
  // Checking needs a complete document, so it runs only after Parse has succeeded, and its failure
  // replaces the document with the message.
  if (Status ok = Check(document.Value(), content); !ok) return Fail(ok.ErrorMessage());
  return document;
}

Result<std::vector<Ref<GameObject>>> SceneFile::Instantiate(const SceneDocument& document,
                                                            World& world, Scene& scene,
                                                            const ContentContext& content) {
  SceneBuilder builder(world, content);
  // A failed build returns before Wake, so no creation step sees a partly built scene.
  if (Status ok = builder.BuildDocument(document, scene); !ok) return Fail(ok.ErrorMessage());
  builder.Wake();
  // The builder is local, so the caller receives its own list of roots and not a reference into
  // the builder.
  return builder.Roots();
}

}  // namespace engine
