// Writes the story stages: railbook_storygen --manifest FILE --content DIR writes, for every
// stage the manifest describes, its scene file and the animator controller of its picture;
// with --check it compares them with the files there instead (the shipped story stages
// must be what this program makes).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "StoryGenerator.h"

namespace {

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "railbook_storygen: %s\nusage: railbook_storygen [--check] --manifest FILE "
               "--content DIR\n",
               why.c_str());
  return 1;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// Writes or checks one file; false after saying why.
bool Put(const std::string& path, const std::string& text, bool check) {
  if (!check) {
    if (WriteFile(path, text)) return true;
    std::fprintf(stderr, "railbook_storygen: cannot write %s\n", path.c_str());
    return false;
  }
  std::string shipped;
  if (!ReadFile(path, shipped)) {
    std::fprintf(stderr, "railbook_storygen: cannot read %s\n", path.c_str());
    return false;
  }
  if (shipped == text) return true;
  std::fprintf(stderr,
               "railbook_storygen: %s is not what its description makes (run the 'stories' "
               "target)\n",
               path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest;
  std::string content;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if ((arg == "--manifest" || arg == "--content") && i + 1 < argc) {
      (arg == "--manifest" ? manifest : content) = argv[++i];
    } else {
      return Usage("unknown or incomplete option " + arg);
    }
  }
  if (manifest.empty() || content.empty()) return Usage("give --manifest and --content");
  std::string text;
  if (!ReadFile(manifest, text)) return Usage("cannot read " + manifest);
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_object() || !list.contains("stages") || !list["stages"].is_array()) {
    return Usage(manifest + ": expected {\"stages\": [...]}");
  }
  bool ok = true;
  for (const auto& entry : list["stages"]) {
    const storygen::GeneratedStory story = storygen::Generate(entry);
    if (!story.error.empty()) {
      std::fprintf(stderr, "railbook_storygen: %s: %s\n", manifest.c_str(), story.error.c_str());
      ok = false;
      continue;
    }
    ok = Put(content + "/" + story.scenePath, story.sceneText, check) && ok;
    ok = Put(content + "/" + story.controllerPath, story.controllerText, check) && ok;
  }
  return ok ? 0 : 1;
}
