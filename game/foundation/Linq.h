/*
 * Finds the element, or its position, whose selected key is smallest or largest, in one pass over
 * the source. SelectBy and SelectIndex carry the scan and leave the meaning of "better" to a
 * comparer, which the Min and Max forms supply. The selector runs once per element, and its key
 * type must be default-constructible and assignable.
 */
#pragma once

#include <functional>
#include <iterator>
#include <ranges>
#include <vector>

namespace game::Linq {

// Arg-min / arg-max queries over sequences. Ties keep the earlier element: a later
// element wins only when the comparer says its key beats the best key so far.

template <std::ranges::input_range R, class Selector, class Comparer>
auto SelectBy(const R& source, Selector selector, Comparer comparer) {
  using T = std::ranges::range_value_t<R>;
  using U = std::decay_t<std::invoke_result_t<Selector&, const T&>>;
  // Holds no more than one element; an empty source leaves it empty.
  std::vector<T> result;
  U best{};
  bool first = true;
  for (const auto& element : source) {
    U key = selector(element);
    if (first || comparer(key, best)) {
      result.clear();
      result.push_back(element);
      best = key;
      first = false;
    }
  }
  return result;
}

template <std::ranges::input_range R, class Selector, class Comparer>
int SelectIndex(const R& source, Selector selector, Comparer comparer) {
  using T = std::ranges::range_value_t<R>;
  using U = std::decay_t<std::invoke_result_t<Selector&, const T&>>;
  // Stays -1 for an empty source and doubles as the sign that there is no best key yet. MinIndex
  // over keys 3, 1, 1 takes index 0, moves to 1 since 1 < 3, and stays there since 1 < 1 is false.
  int result = -1;
  int index = 0;
  U best{};
  for (const auto& element : source) {
    U key = selector(element);
    if (result < 0 || comparer(key, best)) {
      result = index;
      best = key;
    }
    ++index;
  }
  return result;
}

template <std::ranges::input_range R, class Selector>
auto MinBy(const R& source, Selector selector) {
  return SelectBy(source, selector, [](const auto& key, const auto& best) { return key < best; });
}

template <std::ranges::input_range R, class Selector>
auto MaxBy(const R& source, Selector selector) {
  // Swapping the operands keeps operator< the only comparison a key needs.
  return SelectBy(source, selector, [](const auto& key, const auto& best) { return best < key; });
}

template <std::ranges::input_range R, class Selector>
int MinIndex(const R& source, Selector selector) {
  return SelectIndex(source, selector, [](const auto& key, const auto& best) { return key < best; });
}

template <std::ranges::input_range R, class Selector>
int MaxIndex(const R& source, Selector selector) {
  return SelectIndex(source, selector, [](const auto& key, const auto& best) { return best < key; });
}

}  // namespace game::Linq
