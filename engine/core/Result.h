#pragma once

#include <string>
#include <utility>
#include <variant>

namespace engine {

// A value or a human-readable reason why there is none. Used wherever outside data
// (files, content, recordings) can be bad: the caller decides how loud to be.
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool Ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return Ok(); }

  T& Value() & { return std::get<T>(state_); }
  const T& Value() const& { return std::get<T>(state_); }
  T&& Value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }

  const std::string& ErrorMessage() const { return std::get<Error>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

// For operations that produce nothing but can fail.
struct Done {};
using Status = Result<Done>;

inline Error Fail(std::string message) { return Error{std::move(message)}; }

}  // namespace engine
