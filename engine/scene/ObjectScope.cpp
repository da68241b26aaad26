/*
 * Turns slash-separated paths into live objects by matching names one level at a time. Resolve
 * picks a root by its written name and ResolveBelow starts at a given object; both split the path
 * with SplitPath and walk the rest with Descend. A name must match exactly one object at its
 * level, so duplicates give an error instead of an arbitrary pick.
 */
#include "engine/scene/ObjectScope.h"

#include "engine/core/Transform.h"

namespace engine {
namespace {

// Splits "A/B/C"; an error for empty names.
Result<std::vector<std::string_view>> SplitPath(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    // The pieces are views into the caller's text, which must outlive them. "A/B" gives "A" and
    // "B"; "A/" gives "A" and an empty piece, which the loop below rejects.
    segments.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (auto s : segments) {
    if (s.empty()) return Fail("path '" + std::string(path) + "' has an empty name");
  }
  return segments;
}

// Walks from segments[first] down: Resolve passes 1 because the root used up the first name,
// ResolveBelow passes 0. `walked` grows with each step to name the parent in errors, while `shown`
// stays the full path.
Result<GameObject*> Descend(GameObject& from, const std::vector<std::string_view>& segments,
                            size_t first, std::string walked, std::string_view shown) {
  GameObject* current = &from;
  for (size_t i = first; i < segments.size(); ++i) {
    const Transform& t = current->GetTransform();
    GameObject* next = nullptr;
    int matches = 0;
    for (int c = 0; c < t.ChildCount(); ++c) {
      GameObject& child = t.GetChild(c).GetGameObject();
      // The count goes up only on a name match; the first match is kept, and the loop runs on so
      // the error can give the full number.
      if (child.Name() == segments[i] && matches++ == 0) next = &child;
    }
    if (matches == 0) {
      return Fail("no object '" + std::string(shown) + "' (no child '" + std::string(segments[i]) +
                  "' under '" + walked + "')");
    }
    if (matches > 1) {
      return Fail("path '" + std::string(shown) + "' is ambiguous: '" + walked + "' has " +
                  std::to_string(matches) + " children named '" + std::string(segments[i]) + "'");
    }
    walked += "/";
    walked += segments[i];
    current = next;
  }
  return current;
}

}  // namespace

Result<GameObject*> ObjectScope::Resolve(std::string_view path) const {
  if (path.empty()) return Fail("empty reference path");
  auto segments = SplitPath(path);
  if (!segments) return Fail(segments.ErrorMessage());
  const std::string_view rootName = segments->front();

  GameObject* root = nullptr;
  int matches = 0;
  for (const auto& [name, ref] : roots_) {
    // Compares the name written in the file, not the object's current name, which an instance may
    // have changed. Roots whose reference is empty are not counted.
    if (name == rootName && ref && matches++ == 0) root = ref.Get();
  }
  if (matches == 0) {
    return Fail("no object '" + std::string(path) + "' in this file (no root object named '" +
                std::string(rootName) + "')");
  }
  if (matches > 1) {
    return Fail("path '" + std::string(path) + "' is ambiguous: " + std::to_string(matches) +
                " root objects are named '" + std::string(rootName) + "'");
  }
  return Descend(*root, *segments, 1, std::string(rootName), path);
}

Result<GameObject*> ObjectScope::ResolveBelow(GameObject& root, std::string_view path,
                                              const std::string& shownRoot) {
  if (path.empty()) return &root;
  auto segments = SplitPath(path);
  if (!segments) return Fail(segments.ErrorMessage());
  return Descend(root, *segments, 0, shownRoot, path);
}

}  // namespace engine
