/*
 * Keeps entries as files by joining a directory and the entry's name into a path, which goes to
 * the file helpers or std::filesystem. Directory decides the place for each call: Open, Write and
 * Append let it be created, while the other operations take it as it is. A directory that cannot
 * be had becomes the caller's error, or a fallback value in Where, Location, Exists and
 * RemoveLeftovers. No file state is cached, so changes made on disk show at the next call.
 */
#include "engine/storage/DesktopStorage.h"

#include <system_error>
#include <utility>

#include "engine/io/AppendFile.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileSystem.h"
#include "engine/io/StaleTemporaryFiles.h"

namespace engine {

DesktopStorage::DesktopStorage() : writer_(WriteFileAtomically) {}

DesktopStorage::DesktopStorage(std::filesystem::path directory, FileWriter writer)
    : directory_(std::move(directory)), writer_(std::move(writer)) {
  // Calling an empty std::function throws, so the default argument is replaced here, before Write
  // can reach it.
  if (!writer_) writer_ = WriteFileAtomically;
}

Result<std::filesystem::path> DesktopStorage::Directory(bool create) const {
  if (!directory_) return create ? DataDirectory::Ensure() : DataDirectory::Locate();
  // An empty path joined with a name gives the bare name, which is relative to the current
  // directory, so there is nothing to create.
  if (create && !directory_->empty()) {
    if (Status made = CreateDirectories(*directory_); !made) return Fail(made.ErrorMessage());
  }
  return *directory_;
}

std::string DesktopStorage::Where() const {
  auto directory = Directory(false);
  return directory ? directory->string() : directory.ErrorMessage();
}

std::string DesktopStorage::Location(std::string_view name) const {
  auto directory = Directory(false);
  // Without a directory the empty path leaves just the name, which still serves a message.
  return ((directory ? *directory : std::filesystem::path()) / name).string();
}

Status DesktopStorage::Open() {
  if (auto directory = Directory(true); !directory) return Fail(directory.ErrorMessage());
  return Done{};
}

bool DesktopStorage::Exists(std::string_view name) const {
  auto directory = Directory(false);
  if (!directory) return false;
  // With an error code, status reports trouble instead of throwing; a file that is there but
  // cannot be examined still counts as existing.
  std::error_code error;
  // A link to nothing reads as no file, as it always did for the preferences.
  return std::filesystem::status(*directory / name, error).type() !=
         std::filesystem::file_type::not_found;
}

Result<std::vector<std::uint8_t>> DesktopStorage::Read(std::string_view name,
                                                       std::size_t maxBytes) const {
  auto directory = Directory(false);
  if (!directory) return Fail(directory.ErrorMessage());
  return ReadFileBytes(*directory / name, maxBytes);
}

Status DesktopStorage::Write(std::string_view name, std::span<const std::uint8_t> bytes) {
  auto directory = Directory(true);
  if (!directory) return Fail(directory.ErrorMessage());
  return writer_(*directory / name, bytes);
}

Status DesktopStorage::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Appends do not pass through writer_, so an injected writer affects Write alone.
  auto directory = Directory(true);
  if (!directory) return Fail(directory.ErrorMessage());
  return AppendToFile(*directory / name, bytes);
}

Result<std::vector<std::string>> DesktopStorage::List(std::string_view pattern) const {
  auto directory = Directory(false);
  if (!directory) return Fail(directory.ErrorMessage());
  std::error_code error;
  // Nothing was ever saved yet.
  if (!std::filesystem::exists(*directory, error)) return std::vector<std::string>{};
  auto files = ListFiles(*directory, pattern);
  if (!files) return Fail(files.ErrorMessage());
  std::vector<std::string> names;
  names.reserve(files->size());
  for (const std::filesystem::path& file : *files) names.push_back(file.filename().string());
  return names;
}

Status DesktopStorage::Delete(std::string_view name) {
  auto directory = Directory(false);
  if (!directory) return Fail(directory.ErrorMessage());
  return DeleteFile(*directory / name);
}

Result<bool> DesktopStorage::Rename(std::string_view from, std::string_view to, RenameMode mode) {
  auto directory = Directory(false);
  if (!directory) return Fail(directory.ErrorMessage());
  const std::filesystem::path source = *directory / from;
  const std::filesystem::path target = *directory / to;
  std::error_code error;
  // symlink_status looks at the link itself, so a link to nothing counts as a taken name here,
  // although Exists reports it as absent.
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return false;
  // A hard link cannot replace an existing file, so a name taken meanwhile is never
  // overwritten; where links are not supported, rename the checked name.
  std::filesystem::create_hard_link(source, target, error);
  // The name was taken between the check above and the link: the same answer as if the check had
  // seen it.
  if (error == std::errc::file_exists) return false;
  if (!error) {
    // Until this remove both names lead to the same file, so a run stopped in between loses
    // nothing. A failed remove is reported below with both names still there.
    if (mode == RenameMode::Move) std::filesystem::remove(source, error);
  } else {
    error.clear();
    std::filesystem::rename(source, target, error);
  }
  if (error) return Fail(error.message());
  return true;
}

StorageSweep DesktopStorage::RemoveLeftovers() {
  StorageSweep sweep;
  auto directory = Directory(false);
  if (!directory) return sweep;
  TemporarySweep files = RemoveStaleTemporaryFiles(*directory);
  // The sweep reports entry names, so the directory is stripped from the paths.
  for (const std::filesystem::path& file : files.removed) {
    sweep.removed.push_back(file.filename().string());
  }
  sweep.failures = std::move(files.failures);
  return sweep;
}

}  // namespace engine
