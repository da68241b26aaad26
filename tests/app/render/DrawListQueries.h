#pragma once

#include <vector>

#include "app/render/DrawList.h"

namespace app::test {

// The items of one draw layer, in the order they were drawn.
inline std::vector<const DrawItem*> ItemsOn(const DrawList& list, DrawLayer layer) {
  std::vector<const DrawItem*> items;
  for (const DrawItem& item : list.Items()) {
    if (item.layer == static_cast<int>(layer)) items.push_back(&item);
  }
  return items;
}

}  // namespace app::test
