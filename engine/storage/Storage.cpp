/*
 * Checks names and patterns, then forwards to the backend the handle shares. The process-wide
 * choice sits in one slot, where null stands for the default desktop backend; Install changes the
 * slot and Instance makes a handle from it. Text calls are turned into bytes and take the same
 * checked path as the byte calls.
 */
#include "engine/storage/Storage.h"

#include <utility>

#include "engine/io/FileSystem.h"
#include "engine/storage/DesktopStorage.h"

namespace engine {
namespace {

// Being local to the function, the slot is built on first use, so code running during static
// initialisation can already reach it.
std::shared_ptr<StorageBackend>& InstalledSlot() {
  static std::shared_ptr<StorageBackend> slot;
  return slot;
}

std::shared_ptr<StorageBackend> DefaultBackend() {
  // One shared object serves the handles that fall back to the default.
  static const std::shared_ptr<StorageBackend> desktop = std::make_shared<DesktopStorage>();
  return desktop;
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  // The span borrows the text, which must outlive the call it is passed to.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Storage::Storage(std::shared_ptr<StorageBackend> backend)
    : backend_(backend ? std::move(backend) : DefaultBackend()) {}

bool Storage::Exists(std::string_view name) const {
  // An unfit name simply reads as absent, since a bool cannot carry the reason.
  return SafeFileName(name) && backend_->Exists(name);
}

Result<std::vector<std::uint8_t>> Storage::Read(std::string_view name, std::size_t maxBytes) const {
  if (auto safe = SafeFileName(name); !safe) return Fail(safe.ErrorMessage());
  return backend_->Read(name, maxBytes);
}

Status Storage::Write(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (auto safe = SafeFileName(name); !safe) return Fail(safe.ErrorMessage());
  return backend_->Write(name, bytes);
}

Status Storage::WriteText(std::string_view name, std::string_view text) {
  return Write(name, BytesOf(text));
}

Status Storage::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (auto safe = SafeFileName(name); !safe) return Fail(safe.ErrorMessage());
  return backend_->Append(name, bytes);
}

Status Storage::AppendText(std::string_view name, std::string_view text) {
  return Append(name, BytesOf(text));
}

Result<std::vector<std::string>> Storage::List(std::string_view pattern) const {
  if (pattern.empty() || pattern.find_first_of(std::string_view("/\\\0", 3)) != pattern.npos) {
    return Fail("file pattern '" + std::string(pattern) + "' does not name files");
  }
  return backend_->List(pattern);
}

Status Storage::Delete(std::string_view name) {
  if (auto safe = SafeFileName(name); !safe) return Fail(safe.ErrorMessage());
  return backend_->Delete(name);
}

Result<bool> Storage::Rename(std::string_view from, std::string_view to, RenameMode mode) {
  if (auto safe = SafeFileName(from); !safe) return Fail(safe.ErrorMessage());
  if (auto safe = SafeFileName(to); !safe) return Fail(safe.ErrorMessage());
  return backend_->Rename(from, to, mode);
}

// The handle takes its own share of the backend, so one obtained earlier keeps its backend after a
// later Install.
Storage Storage::Instance() { return Storage(InstalledSlot()); }

std::shared_ptr<StorageBackend> Storage::Install(std::shared_ptr<StorageBackend> backend) {
  // After the swap the parameter holds the previous backend, and passing that result back to
  // Install restores it, null included.
  std::swap(InstalledSlot(), backend);
  return backend;
}

}  // namespace engine
