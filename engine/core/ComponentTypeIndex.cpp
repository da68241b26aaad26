/*
 * Hands out small numbers to types in order of first request and keeps a growing table of what is
 * known about each pair of them.
 */
#include "engine/core/ComponentTypeIndex.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {

struct Table {
  std::unordered_map<std::type_index, ComponentTypeIndex::Id> ids;
  // By own type, then by wanted type.
  std::vector<std::vector<std::int8_t>> relations;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

ComponentTypeIndex::Id ComponentTypeIndex::IdOf(const std::type_info& type) {
  Table& table = TheTable();
  auto [it, added] = table.ids.emplace(std::type_index(type), Id{0});
  if (added) it->second = static_cast<Id>(table.ids.size());  // 1, 2, ...: 0 is unknown
  return it->second;
}

ComponentTypeIndex::Id ComponentTypeIndex::OfComponent(const Component& component) {
  // typeid on the reference yields the most derived type; storing its id in the component spares
  // later calls the hash lookup.
  if (component.typeId_ == kUnknown) component.typeId_ = IdOf(typeid(component));
  return component.typeId_;
}

// The returned reference holds only until the next call, which may grow either vector and move the
// cell.
std::int8_t& ComponentTypeIndex::Relation(Id own, Id wanted) {
  auto& relations = TheTable().relations;
  if (relations.size() <= own) relations.resize(static_cast<std::size_t>(own) + 1);
  auto& row = relations[own];
  if (row.size() <= wanted) row.resize(static_cast<std::size_t>(wanted) + 1, std::int8_t{-1});
  return row[wanted];
}

}  // namespace engine
