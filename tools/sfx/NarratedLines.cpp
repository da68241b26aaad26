/*
 * Collects the spoken lines of a content tree from its JSON files. The scene list, asset list and
 * text table are loaded first, then one Finder walks the scenes in list order, gathering voice ids
 * and following prefab and timeline addresses into further files. Since that Finder is shared, a
 * file named by several scenes is read once. Ids are matched to their text only at the end, and
 * the first failure ends the search with its message.
 */
#include "NarratedLines.h"

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace sfx {
namespace {

using nlohmann::json;

// The last argument of parse turns exceptions off, so bad syntax comes back as a discarded value
// and becomes an ordinary failure.
engine::Result<json> ReadJson(const std::filesystem::path& root, const std::string& path) {
  std::ifstream in(root / path, std::ios::binary);
  if (!in) return engine::Fail(path + ": cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return engine::Fail(path + ": malformed JSON");
  return parsed;
}

// A missing key, a value of another type and a node that is no object all give an empty string.
std::string StringAt(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class Finder {
 public:
  Finder(std::filesystem::path root, std::map<std::string, std::string> files)
      : root_(std::move(root)), files_(std::move(files)) {}

  // Walks a scene, prefab or timeline file and every prefab or timeline it names.
  engine::Status Walk(const std::string& path) {
    // The path is recorded before its file is read, so files that name each other in a circle end
    // here with success.
    if (!walked_.insert(path).second) return engine::Done{};
    auto file = ReadJson(root_, path);
    if (!file) return engine::Fail(file.ErrorMessage());
    Visit(*file);
    while (!pending_.empty()) {
      // Copied out because erasing destroys the set's element. The nested Walk adds to and drains
      // this same set.
      const std::string next = *pending_.begin();
      pending_.erase(pending_.begin());
      if (engine::Status walked = Walk(next); !walked) return walked;
    }
    return engine::Done{};
  }

  // Voice id -> the text its clip speaks when the id is no text id ("" when none).
  const std::map<std::string, std::string>& Voices() const { return voices_; }

 private:
  void Visit(const json& node) {
    if (node.is_array()) {
      for (const json& item : node) Visit(item);
      return;
    }
    if (node.is_object()) {
      const std::string type = StringAt(node, "type");
      const auto fields = node.find("fields");
      if (!type.empty() && fields != node.end() && fields->is_object()) Voiced(type, *fields);
      // Descends into every member, fields included, so components nested at any depth are found.
      for (auto it = node.begin(); it != node.end(); ++it) {
        if ((it.key() == "prefab" || it.key() == "timeline") && it->is_string()) {
          Follow(it->get<std::string>());
        }
        Visit(*it);
      }
    }
  }

  void Voiced(const std::string& type, const json& fields) {
    // A prefix test: searching back from position 0 can match only at the start.
    if (type.rfind("GameMode", 0) == 0) {
      const auto ids = fields.find("textIds");
      if (ids != fields.end() && ids->is_array()) {
        for (const json& id : *ids) {
          if (id.is_string()) voices_.emplace(id.get<std::string>(), "");
        }
      }
    }
    if (type == "PlayVoice") Add(StringAt(fields, "voiceId"), "");
    if (const std::string voice = StringAt(fields, "voice"); !voice.empty()) {
      Add(voice, StringAt(fields, "text"));
    }
  }

  // emplace leaves an existing id alone, so the first text recorded for an id stays.
  void Add(const std::string& id, const std::string& text) {
    if (!id.empty()) voices_.emplace(id, text);
  }

  // An address that is not in the asset list is passed over without an error.
  void Follow(const std::string& address) {
    const auto file = files_.find(address);
    if (file != files_.end() && !walked_.count(file->second)) pending_.insert(file->second);
  }

  std::filesystem::path root_;
  std::map<std::string, std::string> files_;  // prefab and timeline address -> path
  std::set<std::string> walked_;
  std::set<std::string> pending_;
  std::map<std::string, std::string> voices_;
};

}  // namespace

engine::Result<std::vector<NarratedLine>> FindNarratedLines(const std::filesystem::path& root) {
  auto scenes = ReadJson(root, "scenes.json");
  if (!scenes) return engine::Fail(scenes.ErrorMessage());
  auto assets = ReadJson(root, "assets.json");
  if (!assets) return engine::Fail(assets.ErrorMessage());
  auto table = ReadJson(root, "text/TextData.json");
  if (!table) return engine::Fail(table.ErrorMessage());

  std::map<std::string, std::string> files;
  for (const json& asset : assets->value("assets", json::array())) {
    const std::string type = StringAt(asset, "type");
    if (type == "prefab" || type == "timeline") {
      files[StringAt(asset, "address")] = StringAt(asset, "path");
    }
  }
  std::map<std::string, std::string> texts;
  for (const json& row : *table) texts[StringAt(row, "Name")] = StringAt(row, "ja");

  Finder finder(root, std::move(files));
  for (const json& scene : scenes->value("scenes", json::array())) {
    if (engine::Status walked = finder.Walk(StringAt(scene, "path")); !walked) {
      return engine::Fail(walked.ErrorMessage());
    }
  }
  std::vector<NarratedLine> lines;
  // The table wins: an id found there uses its row even when the clip carries text. An id with
  // neither fails the whole call.
  for (const auto& [id, clipText] : finder.Voices()) {
    const auto text = texts.find(id);
    if (text != texts.end()) {
      lines.push_back({id, text->second});
    } else if (!clipText.empty()) {
      lines.push_back({id, clipText});
    } else {
      return engine::Fail("voice '" + id + "' is no text id of text/TextData.json");
    }
  }
  return lines;
}

}  // namespace sfx
