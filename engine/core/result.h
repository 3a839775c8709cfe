// Result<T>: what a call that can fail in an expected way returns: its value, or the message saying what
// went wrong (`Result<void>` carries no value). Bad input, a missing file or a device that will not open
// come back here; exceptions are kept for faults. A failure is written `return Error("...")` whatever the
// value type, and passed on with `return Error(other.error())`.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The failing side of a Result; converts to a Result of any value type.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

namespace result_detail {
// What error() reads on a success.
inline const std::string& NoError() {
  static const std::string none;
  return none;
}
}  // namespace result_detail

template <class T>
class [[nodiscard]] Result {
 public:
  // Anything that converts to T implicitly, so a function returning Result<std::unique_ptr<Base>> can
  // return a std::unique_ptr<Derived>. (Only implicit conversions: a message returned by mistake never
  // becomes the name of a record through aggregate construction.)
  template <class U = T>
  requires(std::is_convertible_v<U&&, T> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  static Result Success(T value) { return Result(std::move(value)); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only on a success; on a failure they throw std::bad_variant_access (a fault in the caller).
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  // Empty on a success.
  const std::string& error() const { return ok() ? result_detail::NoError() : std::get<1>(state_).message(); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // A success.
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  static Result Success() { return Result(); }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Empty on a success.
  const std::string& error() const { return error_ ? error_->message() : result_detail::NoError(); }

 private:
  std::optional<Error> error_;
};

}  // namespace engine
