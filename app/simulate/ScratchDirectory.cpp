/*
 * Makes a randomly named folder for one run and deletes it with the object.
 */
#include "app/simulate/ScratchDirectory.h"

#include <random>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

engine::Result<std::unique_ptr<ScratchDirectory>> ScratchDirectory::Make() {
  std::random_device random;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return engine::Fail("cannot make a scratch directory: " + ec.message());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("railbook-simulate-" + std::to_string(random()));
    // False when the name exists, so only a folder made here is used; otherwise another number is
    // tried.
    if (fs::create_directory(candidate, ec)) {
      return std::unique_ptr<ScratchDirectory>(new ScratchDirectory(std::move(candidate)));
    }
  }
  return engine::Fail("cannot make a scratch directory in " + base.string());
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // The error_code form does not throw when a file cannot be removed.
  fs::remove_all(path_, ec);
}

}  // namespace app
