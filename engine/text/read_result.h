// The outcome of reading a text into a value: the value, or a message saying what was wrong and where.
// Bad input is an expected failure, so it comes back here rather than as an exception.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T>
class ReadResult {
 public:
  static ReadResult Success(T value) {
    ReadResult r;
    r.value_.emplace(std::move(value));
    return r;
  }
  static ReadResult Failure(std::string error) {
    ReadResult r;
    r.error_ = error.empty() ? std::string("unreadable text") : std::move(error);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }

  // Empty when ok().
  const std::string& error() const { return error_; }

 private:
  ReadResult() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace engine
