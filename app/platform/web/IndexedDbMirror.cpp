#include "app/platform/web/IndexedDbMirror.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

namespace app {
namespace {

// clang-format off
EM_JS(int, railbook_saved_count, (), {
  return Module.railbookSaved.entries.size;
});

// The i-th entry's name into `out` (at most `capacity` bytes, ended by a zero); its
// length in bytes.
EM_JS(int, railbook_saved_name, (int index, char* out, int capacity), {
  const name = Array.from(Module.railbookSaved.entries.keys())[index];
  if (out) stringToUTF8(name, out, capacity);
  return lengthBytesUTF8(name);
});

EM_JS(int, railbook_saved_size, (int index), {
  return Array.from(Module.railbookSaved.entries.values())[index].length;
});

EM_JS(void, railbook_saved_copy, (int index, std::uint8_t* out), {
  HEAPU8.set(Array.from(Module.railbookSaved.entries.values())[index], out);
});

// Begins the transaction; 0 when it cannot begin (the reason in lastError). One that fails
// later is told on the console: the game has gone on by then.
EM_JS(int, railbook_saved_change, (const char* name, const std::uint8_t* data, int size, int remove, int flush), {
  const saved = Module.railbookSaved;
  const key = UTF8ToString(name);
  if (!saved.db) {
    saved.lastError = saved.error || "the database is not open";
    return 0;
  }
  try {
    const tx = saved.db.transaction("saved", "readwrite", { durability: flush ? "strict" : "relaxed" });
    const store = tx.objectStore("saved");
    // The map follows, so it always tells what the database holds once nothing is pending.
    if (remove) {
      store.delete(key);
      saved.entries.delete(key);
    } else {
      const bytes = HEAPU8.slice(data, data + size);
      store.put(bytes, key);
      saved.entries.set(key, bytes);
    }
    ++saved.pending;
    tx.oncomplete = () => --saved.pending;
    tx.onabort = () => {
      --saved.pending;
      console.error("railbook: " + key + " was not saved: " + tx.error);
    };
    return 1;
  } catch (error) {
    saved.lastError = String(error);
    return 0;
  }
});
// clang-format on

engine::Status Refused() {
  return engine::Fail(emscripten_run_script_string("Module.railbookSaved.lastError"));
}

}  // namespace

engine::MirroredStorage::Entries IndexedDbMirror::LoadedEntries() {
  engine::MirroredStorage::Entries entries;
  const int count = railbook_saved_count();
  for (int i = 0; i < count; ++i) {
    std::string name(static_cast<std::size_t>(railbook_saved_name(i, nullptr, 0)), '\0');
    railbook_saved_name(i, name.data(), static_cast<int>(name.size()) + 1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(railbook_saved_size(i)));
    if (!bytes.empty()) railbook_saved_copy(i, bytes.data());
    entries.emplace(std::move(name), std::move(bytes));
  }
  return entries;
}

engine::Status IndexedDbMirror::Open() {
  const std::string error = emscripten_run_script_string("Module.railbookSaved.error");
  if (!error.empty()) return engine::Fail("the page cannot keep saved data (" + error + ")");
  return engine::Done{};
}

engine::Status IndexedDbMirror::Put(std::string_view name, std::span<const std::uint8_t> bytes,
                                    bool flush) {
  const std::string key(name);
  if (!railbook_saved_change(key.c_str(), bytes.data(), static_cast<int>(bytes.size()), 0,
                             flush ? 1 : 0)) {
    return Refused();
  }
  return engine::Done{};
}

engine::Status IndexedDbMirror::Remove(std::string_view name) {
  const std::string key(name);
  if (!railbook_saved_change(key.c_str(), nullptr, 0, 1, 1)) return Refused();
  return engine::Done{};
}

}  // namespace app
