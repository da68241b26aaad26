#include "engine/core/Object.h"

namespace engine {
namespace {
std::int64_t nextInstanceId = 1;
}

Object::Object() : token_(std::make_shared<LifeToken>()), instanceId_(nextInstanceId++) {
  token_->target = this;
}

Object::~Object() { token_->target = nullptr; }

}  // namespace engine
