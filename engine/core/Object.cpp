/*
 * Issues each object's numbered token and, on destruction, clears its target before Release, which
 * may free it.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::int64_t nextInstanceId = 1;
}

void LifeToken::Free() { delete this; }

Object::Object() : token_(new LifeToken{this, nextInstanceId++, 1}) {}

Object::~Object() {
  token_->target = nullptr;
  token_->Release();
}

}  // namespace engine
