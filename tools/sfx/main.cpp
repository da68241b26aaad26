// Makes the game's sound clips: railbook_sfx OUTDIR writes one mono 16-bit WAV per sound
// id (effects at 22050 Hz, music and voices at 16000 Hz) and registers a new narrated
// line's voice in assets.json; railbook_sfx --check DIR makes them in memory and compares them with
// the files there (the shipped sounds must be what this program makes). The narrated
// lines are read from the content that holds the sound directory (its parent), or from
// --content ROOT.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Effects.h"
#include "KanaReading.h"
#include "Music.h"
#include "NarratedLines.h"
#include "Resample.h"
#include "VoiceEntries.h"
#include "Voices.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

namespace {

// One finished clip, still at the synthesis rate. Its kind, "se", "bgm" or "voice", decides the
// manifest label, whether Encode resamples it and whether Register may add its entry.
struct Made {
  std::string id;
  std::string kind;
  sfx::Buffer buffer;
};

// Makes every clip in memory and stops at the first narrated line that cannot be spoken. As main
// calls this before it writes anything, such a line leaves the sound directory untouched.
engine::Result<std::vector<Made>> MakeAll(const std::vector<sfx::NarratedLine>& lines) {
  std::vector<Made> all;
  for (const auto& id : sfx::EffectIds()) all.push_back({id, "se", sfx::MakeEffect(id)});
  for (const auto& id : sfx::MusicIds()) all.push_back({id, "bgm", sfx::MakeMusic(id)});
  for (const auto& id : sfx::VoiceIds()) all.push_back({id, "voice", sfx::MakeVoice(id)});
  for (const sfx::NarratedLine& line : lines) {
    auto spoken = sfx::SpeakLine(line.id, line.text);
    if (!spoken) return engine::Fail(spoken.ErrorMessage());
    all.push_back({line.id, "voice", std::move(*spoken)});
  }
  return all;
}

std::string LabelOf(const Made& m) {
  return m.kind == "se" ? "Se" : (m.kind == "bgm" ? "Bgm" : "Voice");
}

std::string EntryOf(const Made& m) { return sfx::AudioEntry(m.id, LabelOf(m)); }

// The clips without their entry in assets.json (the game finds a clip by its address).
std::vector<const Made*> Unregistered(const std::filesystem::path& content,
                                      const std::vector<Made>& made) {
  std::ifstream in(content / "assets.json", std::ios::binary);
  // With exceptions turned off, a missing or malformed file gives a value that is not an object.
  // Nothing then counts as registered, and each clip is reported missing.
  const auto manifest = nlohmann::json::parse(in, nullptr, false);
  std::set<std::string> registered;
  if (manifest.is_object()) {
    for (const auto& asset : manifest.value("assets", nlohmann::json::array())) {
      if (asset.is_object() && asset.value("type", "") == "audio") {
        // Address and path are joined into one key, so an entry with the right address but another
        // path does not count as registered.
        registered.insert(asset.value("address", "") + " " + asset.value("path", ""));
      }
    }
  }
  // Points into `made`, which must outlive the result and must not grow meanwhile.
  std::vector<const Made*> missing;
  for (const Made& m : made) {
    if (!registered.count(m.id + " sound/" + m.id + ".wav")) missing.push_back(&m);
  }
  return missing;
}

// A new narrated line's voice is registered; any other clip is a change to make by hand.
// Returns the entries still missing.
int Register(const std::filesystem::path& content, const std::vector<const Made*>& missing) {
  int failed = 0;
  std::vector<std::string> voices;
  for (const Made* m : missing) {
    if (m->kind == "voice") {
      voices.push_back(m->id);
    } else {
      std::fprintf(stderr, "not in assets.json: %s; add %s\n", m->id.c_str(), EntryOf(*m).c_str());
      ++failed;
    }
  }
  if (voices.empty()) return failed;
  const auto path = content / "assets.json";
  // Read again as plain text, not as parsed JSON, because the new lines are put into the text
  // itself and the rest of the file has to keep its layout.
  std::ifstream in(path, std::ios::binary);
  auto updated = sfx::WithVoiceEntries(std::string(std::istreambuf_iterator<char>(in), {}), voices);
  in.close();
  if (!updated) {
    std::fprintf(stderr, "%s\n", updated.ErrorMessage().c_str());
    // Nothing has been written at this point, so the manifest is as it was and each voice counts
    // as still missing.
    return failed + static_cast<int>(voices.size());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(updated->data(), static_cast<std::streamsize>(updated->size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return failed + static_cast<int>(voices.size());
  }
  for (const std::string& id : voices) std::printf("registered in assets.json: %s\n", id.c_str());
  return failed;
}

std::string Encode(const Made& made) {
  const bool shrunk = made.kind != "se";  // effects keep their crisp top end
  const int rate = shrunk ? sfx::kShippedRate : sfx::kRate;
  const std::vector<float> shipped =
      shrunk ? sfx::Resample(made.buffer.Samples(), sfx::kRate, rate, made.kind == "bgm")
             : made.buffer.Samples();
  std::vector<std::int16_t> samples;
  samples.reserve(shipped.size());
  for (float s : shipped) {
    // Clamped before the cast, since a sample of 1.2 would become 39320, which does not fit in 16
    // bits. Full scale maps to 32767 on both sides, so -32768 is not produced.
    const float clamped = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
  }
  return engine::WavFile::Encode(engine::AudioClip(made.id, rate, 1, std::move(samples)));
}

// Same format and length, every sample within a hair: another maths library may round
// the last bit of a sine differently, which is not a different sound.
bool SameSound(const std::string& shipped, const std::string& made, const std::string& path) {
  auto a = engine::WavFile::Parse(shipped, "shipped", path);
  // The new clip is compared after encoding too, so both sides have been through the same rounding
  // to 16 bits.
  auto b = engine::WavFile::Parse(made, "made", path);
  if (!a) {
    std::fprintf(stderr, "%s\n", a.ErrorMessage().c_str());
    return false;
  }
  // Equal sample counts are settled here, before the loop uses one index for both clips.
  if (!b || (*a)->SampleRate() != (*b)->SampleRate() || (*a)->Channels() != (*b)->Channels() ||
      (*a)->Samples().size() != (*b)->Samples().size()) {
    return false;
  }
  for (std::size_t i = 0; i < (*a)->Samples().size(); ++i) {
    // The difference is taken as int, so even opposite extremes do not overflow. Two steps out of
    // 32767 are let through, three are not.
    if (std::abs((*a)->Samples()[i] - (*b)->Samples()[i]) > 2) return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: railbook_sfx [--content ROOT] OUTDIR | --check DIR | --list\n"
               "  (ROOT, the content with the narrated lines, is OUTDIR's parent by default)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path content;
  // Recognised only as the first argument; the directory or mode follows it.
  if (args.size() >= 2 && args[0] == "--content") {
    content = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const std::string first = args[0];
  const bool list = first == "--list";
  const bool check = first == "--check";
  if (check && args.size() < 2) return Usage();
  // For --list the directory serves only to find the content when --content is not given; no clip
  // is read or written there.
  const std::filesystem::path dir = check ? args[1] : (list ? "content/sound" : args[0]);
  if (content.empty()) {
    // Made absolute so that a bare "sound" still has a parent, the working directory. A trailing
    // slash leaves an empty file name, and without the step below the parent would be the sound
    // directory itself.
    std::filesystem::path sounds = std::filesystem::absolute(dir).lexically_normal();
    if (sounds.filename().empty()) sounds = sounds.parent_path();  // "content/sound/"
    content = sounds.parent_path();
  }

  auto lines = sfx::FindNarratedLines(content);
  if (!lines) {
    std::fprintf(stderr, "railbook_sfx: %s\n", lines.ErrorMessage().c_str());
    return 1;
  }
  auto made = MakeAll(*lines);
  if (!made) {
    std::fprintf(stderr, "railbook_sfx: %s\n", made.ErrorMessage().c_str());
    return 1;
  }
  if (list) {
    for (const Made& m : *made) {
      std::string says = m.kind == "voice" ? sfx::VoiceText(m.id) : "";
      for (const auto& line : *lines) {
        if (line.id != m.id) continue;
        auto phones = sfx::ReadKana(sfx::SpokenText(line.text));
        says = line.text + "\n" + std::string(36, ' ') + (phones ? sfx::Describe(*phones) : "");
      }
      std::printf("%-20s %-5s %6.2f s  %s\n", m.id.c_str(), m.kind.c_str(), m.buffer.Seconds(),
                  says.c_str());
    }
    return 0;
  }
  // Problems are counted rather than ending the run, so one run reports them all.
  int failures = 0;
  std::size_t total = 0;
  if (!check) std::filesystem::create_directories(dir);
  std::set<std::string> files;
  for (const Made& m : *made) {
    const std::string bytes = Encode(m);
    total += bytes.size();
    files.insert(m.id + ".wav");
    const auto path = dir / (m.id + ".wav");
    if (check) {
      std::ifstream in(path, std::ios::binary);
      const std::string shipped((std::istreambuf_iterator<char>(in)), {});
      // Reading through the buffer iterator does not set the stream's flags, so !in means the file
      // could not be opened. A file that exists but is empty goes on to SameSound, which reports
      // it as unreadable.
      if (!in && shipped.empty()) {
        std::fprintf(stderr, "missing: %s\n", path.c_str());
        ++failures;
      } else if (!SameSound(shipped, bytes, path.string())) {
        std::fprintf(stderr, "differs from what railbook_sfx makes: %s\n", path.c_str());
        ++failures;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  // A clip of a line that is gone would ship forever unheard.
  std::error_code error;
  // Extra files are reported and counted in both modes but not deleted. With the error code, a
  // directory that cannot be opened gives an empty loop instead of an exception; --check has by
  // then listed its clips as missing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".wav" && !files.count(name)) {
      std::fprintf(stderr, "not made by railbook_sfx (remove it): %s\n", entry.path().c_str());
      ++failures;
    }
  }
  const std::vector<const Made*> unregistered = Unregistered(content, *made);
  if (check) {
    for (const Made* m : unregistered) {
      std::fprintf(stderr, "not in assets.json: %s; add %s\n", m->id.c_str(), EntryOf(*m).c_str());
    }
    failures += static_cast<int>(unregistered.size());
  } else {
    // Runs after the clips are written. Voices it manages to register do not count as failures, so
    // a first run with a new narrated line can still end with 0.
    failures += Register(content, unregistered);
  }
  if (failures == 0) {
    std::printf("%s %zu bytes of sound\n", check ? "checked" : "wrote", total);
  }
  return failures == 0 ? 0 : 1;
}
