/*
 * Passes a world's file reads to one shared content source, after checking each path. A new
 * locator gets a disk source built from a process-wide default root, so changing that default
 * reaches only locators made later.
 */
#include "engine/assets/ContentLocator.h"

#include "engine/assets/ContentPath.h"
#include "engine/assets/DiskContentSource.h"

namespace engine {
namespace {

// A function-local static is built on the first call, so even code that runs during static
// initialization finds the root ready.
std::filesystem::path& DefaultRootStorage() {
  static std::filesystem::path root = "content";
  return root;
}

}  // namespace

ContentLocator::ContentLocator(World&)
    : source_(std::make_shared<DiskContentSource>(DefaultRootStorage())) {}

void ContentLocator::SetDefaultRoot(std::filesystem::path root) {
  DefaultRootStorage() = std::move(root);
}

std::filesystem::path ContentLocator::DefaultRoot() { return DefaultRootStorage(); }

void ContentLocator::SetRoot(std::filesystem::path root) {
  source_ = std::make_shared<DiskContentSource>(std::move(root));
}

void ContentLocator::SetSource(std::shared_ptr<const ContentSource> source) {
  // A null source is ignored. That keeps source_ non-null, which the readers below rely on when
  // they dereference it unchecked.
  if (source) source_ = std::move(source);
}

Result<std::string> ContentLocator::ReadText(const std::string& path) const {
  if (Status ok = CheckContentPath(path); !ok) return Fail(ok.ErrorMessage());
  return source_->ReadText(path);
}

Result<ContentSource::Head> ContentLocator::ReadHead(const std::string& path,
                                                     std::size_t count) const {
  if (Status ok = CheckContentPath(path); !ok) return Fail(ok.ErrorMessage());
  return source_->ReadHead(path, count);
}

bool ContentLocator::Exists(const std::string& path) const {
  return CheckContentPath(path).Ok() && source_->Exists(path);
}

}  // namespace engine
