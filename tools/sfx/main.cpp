// Makes the game's sound clips: railbook_sfx OUTDIR writes one 22050 Hz mono 16-bit WAV
// per sound id; railbook_sfx --check DIR makes them in memory and compares them with
// the files there (the shipped sounds must be what this program makes).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "Voices.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

namespace {

struct Made {
  std::string id;
  std::string kind;
  sfx::Buffer buffer;
};

std::vector<Made> MakeAll() {
  std::vector<Made> all;
  for (const auto& id : sfx::EffectIds()) all.push_back({id, "se", sfx::MakeEffect(id)});
  for (const auto& id : sfx::MusicIds()) all.push_back({id, "bgm", sfx::MakeMusic(id)});
  for (const auto& id : sfx::VoiceIds()) all.push_back({id, "voice", sfx::MakeVoice(id)});
  return all;
}

std::string Encode(const Made& made) {
  std::vector<std::int16_t> samples;
  samples.reserve(made.buffer.Size());
  for (float s : made.buffer.Samples()) {
    const float clamped = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
  }
  return engine::WavFile::Encode(engine::AudioClip(made.id, sfx::kRate, 1, std::move(samples)));
}

// Same format and length, every sample within a hair: another maths library may round
// the last bit of a sine differently, which is not a different sound.
bool SameSound(const std::string& shipped, const std::string& made, const std::string& path) {
  auto a = engine::WavFile::Parse(shipped, "shipped", path);
  auto b = engine::WavFile::Parse(made, "made", path);
  if (!a) {
    std::fprintf(stderr, "%s\n", a.ErrorMessage().c_str());
    return false;
  }
  if (!b || (*a)->SampleRate() != (*b)->SampleRate() || (*a)->Channels() != (*b)->Channels() ||
      (*a)->Samples().size() != (*b)->Samples().size()) {
    return false;
  }
  for (std::size_t i = 0; i < (*a)->Samples().size(); ++i) {
    if (std::abs((*a)->Samples()[i] - (*b)->Samples()[i]) > 2) return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: railbook_sfx OUTDIR | --check DIR | --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string first = argv[1];
  if (first == "--list") {
    for (const Made& made : MakeAll()) {
      std::printf("%-20s %-5s %.2f s  %s\n", made.id.c_str(), made.kind.c_str(),
                  made.buffer.Seconds(),
                  made.kind == "voice" ? sfx::VoiceText(made.id).c_str() : "");
    }
    return 0;
  }
  const bool check = first == "--check";
  if (check && argc < 3) return Usage();
  const std::filesystem::path dir = check ? argv[2] : argv[1];
  int failures = 0;
  std::size_t total = 0;
  if (!check) std::filesystem::create_directories(dir);
  for (const Made& made : MakeAll()) {
    const std::string bytes = Encode(made);
    total += bytes.size();
    const auto path = dir / (made.id + ".wav");
    if (check) {
      std::ifstream in(path, std::ios::binary);
      const std::string shipped((std::istreambuf_iterator<char>(in)), {});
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
  if (failures == 0) {
    std::printf("%s %zu bytes of sound\n", check ? "checked" : "wrote", total);
  }
  return failures == 0 ? 0 : 1;
}
