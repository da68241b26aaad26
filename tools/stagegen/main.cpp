// Writes puzzle stages: railbook_stagegen --seed N --colours C --cars N [--junctions J]
// [--set-pieces S] [--black-cars] [--main-character] [--road-cars R] [--loop]
// [--locked-chain] OUT.scene.json writes one; railbook_stagegen --manifest FILE --content DIR
// writes every stage the manifest lists (its content path, seed and difficulty), and with
// --check compares them with the files there instead (the shipped generated stages must
// be what this program makes).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "StageGenerator.h"

namespace {

// Returns 1 so that callers can pass the result straight on as the exit code. The text in `why` is
// only read during the call, so a c_str() of a temporary string is fine here.
int Usage(const char* why) {
  std::fprintf(stderr,
               "railbook_stagegen: %s\n"
               "usage: railbook_stagegen --seed N --colours C --cars N [--junctions J] "
               "[--set-pieces S] [--black-cars] [--main-character] [--road-cars R] [--loop] "
               "[--locked-chain] OUT.scene.json\n"
               "       railbook_stagegen [--check] --manifest FILE --content DIR\n",
               why);
  return 1;
}

// Binary mode keeps line endings as they are on disk, so the comparison in Make sees the real
// bytes. False means the file could not be opened; an empty file gives true and an empty text.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer before the state is tested; otherwise a write that fails only on
  // the flush would pass as a success.
  out.close();
  return static_cast<bool>(out);
}

// The whole text has to be a decimal number: "12" gives 12, while "12x" stops at the x and fails,
// as does an empty text. `value` is overwritten even on failure.
bool ToInt(const std::string& text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

// Makes (or checks) one stage; false after saying why.
bool Make(std::uint64_t seed, const stagegen::Difficulty& difficulty, const std::string& path,
          bool check) {
  const stagegen::GeneratedStage stage = stagegen::Generate(seed, difficulty);
  if (!stage.error.empty()) {
    std::fprintf(stderr, "railbook_stagegen: %s: %s\n", path.c_str(), stage.error.c_str());
    return false;
  }
  if (!check) {
    if (WriteFile(path, stage.text)) return true;
    std::fprintf(stderr, "railbook_stagegen: cannot write %s\n", path.c_str());
    return false;
  }
  std::string shipped;
  if (!ReadFile(path, shipped)) {
    std::fprintf(stderr, "railbook_stagegen: cannot read %s\n", path.c_str());
    return false;
  }
  // Compares byte for byte, which works because Generate gives the same text for the same seed and
  // difficulty; a changed space or line ending counts as a difference.
  if (shipped == stage.text) return true;
  std::fprintf(stderr,
               "railbook_stagegen: %s is not what seed %llu makes (run the 'stages' target)\n",
               path.c_str(), static_cast<unsigned long long>(seed));
  return false;
}

int FromManifest(const std::string& manifest, const std::string& content, bool check) {
  std::string text;
  if (!ReadFile(manifest, text)) return Usage(("cannot read " + manifest).c_str());
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is not an
  // object and so ends in the usage message below.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_object() || !list.contains("stages") || !list["stages"].is_array()) {
    return Usage((manifest + ": expected {\"stages\": [...]}").c_str());
  }
  bool ok = true;
  for (const auto& entry : list["stages"]) {
    const auto number = [&entry](const char* key, int fallback) {
      return entry.contains(key) && entry[key].is_number_integer() ? entry[key].get<int>()
                                                                   : fallback;
    };
    // The parser stores whole numbers from 0 up as unsigned, so a seed of -1, 1.5 or "7" is
    // refused. A bad entry is skipped and fails the run, but the later entries are still handled.
    if (!entry.contains("path") || !entry["path"].is_string() || !entry.contains("seed") ||
        !entry["seed"].is_number_unsigned()) {
      std::fprintf(stderr, "railbook_stagegen: %s: every stage needs a \"path\" and a \"seed\"\n",
                   manifest.c_str());
      ok = false;
      continue;
    }
    stagegen::Difficulty difficulty;
    // The fallback of -1 lies outside the documented range, so a manifest entry without colours or
    // cars does not quietly get the struct's defaults of 1 and 2.
    difficulty.colours = number("colours", -1);
    difficulty.cars = number("cars", -1);
    difficulty.junctions = number("junctions", 0);
    difficulty.setPieces = number("setPieces", 0);
    difficulty.roadCars = number("roadCars", 0);
    // A missing key or a value that is not a boolean, such as 1, counts as false. The type test
    // must come before get<bool>(), which throws on other types.
    const auto flag = [&entry](const char* key) {
      return entry.contains(key) && entry[key].is_boolean() && entry[key].get<bool>();
    };
    difficulty.blackCars = flag("blackCars");
    difficulty.mainCharacter = flag("mainCharacter");
    difficulty.loop = flag("loop");
    difficulty.lockedChain = flag("lockedChain");
    // Make stands left of && so that it runs even when `ok` is already false; swapped, the first
    // failure would stop all later stages from being made or checked.
    ok = Make(entry["seed"].get<std::uint64_t>(), difficulty,
              content + "/" + entry["path"].get<std::string>(), check) &&
         ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  std::vector<std::string> rest;
  bool check = false;
  bool black = false;
  bool hero = false;
  bool loop = false;
  bool locked = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--black-cars") {
      black = true;
    } else if (arg == "--main-character") {
      hero = true;
    } else if (arg == "--loop") {
      loop = true;
    } else if (arg == "--locked-chain") {
      locked = true;
    } else if (arg.rfind("--", 0) == 0) {
      static const char* const kKnown[] = {"--seed",      "--colours",    "--cars",
                                           "--junctions", "--set-pieces", "--road-cars",
                                           "--manifest",  "--content"};
      if (std::find(std::begin(kKnown), std::end(kKnown), arg) == std::end(kKnown)) {
        return Usage(("unknown option " + arg).c_str());
      }
      if (i + 1 >= argc) return Usage((arg + " needs a value").c_str());
      // Takes the next argument whatever it looks like: "--seed --loop" stores "--loop" as the
      // seed, which ToInt later refuses. A repeated option keeps its last value.
      options[arg] = argv[++i];
    } else {
      rest.push_back(arg);
    }
  }
  if (options.count("--manifest")) {
    if (!options.count("--content") || !rest.empty())
      return Usage("--manifest needs --content DIR alone");
    return FromManifest(options["--manifest"], options["--content"], check);
  }
  if (rest.size() != 1) return Usage("name one output file");
  stagegen::Difficulty difficulty;
  difficulty.blackCars = black;
  difficulty.mainCharacter = hero;
  difficulty.loop = loop;
  difficulty.lockedChain = locked;
  long long seed = 0;
  long long value = 0;
  // The seed is read as signed so that a negative one can be refused before the cast to unsigned
  // would wrap it.
  if (!options.count("--seed") || !ToInt(options["--seed"], seed) || seed < 0) {
    return Usage("--seed takes a number from 0 up");
  }
  const std::pair<const char*, int*> fields[] = {{"--colours", &difficulty.colours},
                                                 {"--cars", &difficulty.cars},
                                                 {"--junctions", &difficulty.junctions},
                                                 {"--set-pieces", &difficulty.setPieces},
                                                 {"--road-cars", &difficulty.roadCars}};
  for (const auto& [name, field] : fields) {
    // An option not given leaves the struct's default, so here colours stay 1 and cars 2, unlike
    // in a manifest.
    if (!options.count(name)) continue;
    // This bound only keeps the cast to int in range; "--colours 50" passes here, and the narrower
    // limits of Difficulty are not tested at this point.
    if (!ToInt(options[name], value) || value < 0 || value > 100) {
      return Usage((std::string(name) + " takes a small number").c_str());
    }
    *field = static_cast<int>(value);
  }
  return Make(static_cast<std::uint64_t>(seed), difficulty, rest.front(), check) ? 0 : 1;
}
