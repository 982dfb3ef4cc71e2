#pragma once

#include <concepts>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace tessellon {

// The part of the program, or the outside service, that failed: callers choose their reaction
// (and the message they show) by it.
enum class ErrorOrigin {
  store,      // the key-value store holding the workspace and settings
  keyring,    // the credential store
  network,    // no HTTP response arrived
  provider,   // the AI provider refused the request, or its reply could not be used
  file,       // a file could not be read or written
  clipboard,  // the page could copy the text neither to the clipboard nor by its fallback
  json,       // text that is not JSON
  backup,     // JSON that is not a backup
  command,    // a command from the page that is unknown, or not of its shape, or not now
  input,      // what the user entered is refused; the message has been shown to them
};

// Why an operation failed. The message is for people and never holds a secret; it may be empty
// when the failing part gave no reason.
struct Error {
  ErrorOrigin origin;
  std::string message{};
  // The system's error, when the failure was one; lets a caller name the cause in its own words.
  std::error_code cause{};

  bool operator==(const Error&) const = default;
};

template <typename T>
class Result;

namespace detail {
// What a Result<T> is made from or compared with as its value: neither a Result nor an Error.
template <typename U, typename T>
concept PlainValue = !std::same_as<std::remove_cvref_t<U>, Result<T>> &&
                     !std::same_as<std::remove_cvref_t<U>, Error>;
template <typename U, typename T>
concept ValueFor = PlainValue<U, T> && std::constructible_from<T, U&&>;
}  // namespace detail

// A value, or the Error that stands in its place. Reading the value of an error (or the error of
// a value) is a programming fault and ends the program.
template <typename T>
class [[nodiscard]] Result {
 public:
  template <detail::ValueFor<T> U = T>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}      // NOLINT

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return *checked(std::get_if<0>(&state_)); }
  const T& value() const& { return *checked(std::get_if<0>(&state_)); }
  T&& value() && { return std::move(*checked(std::get_if<0>(&state_))); }
  const Error& error() const { return *checked(std::get_if<1>(&state_)); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <typename U>
  T value_or(U&& fallback) && {
    return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback));
  }

  bool operator==(const Result&) const = default;
  // Equal to a plain value only when holding an equal one, as std::expected is.
  template <detail::PlainValue<T> U>
  friend bool operator==(const Result& result, const U& other) {
    return result.has_value() && result.value() == other;
  }
  friend bool operator==(const Result& result, const Error& error) {
    return !result.has_value() && result.error() == error;
  }

 private:
  template <typename P>
  static P* checked(P* part) {
    if (part == nullptr) std::abort();
    return part;
  }

  std::variant<T, Error> state_;
};

// Success without a value, or the Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const Error& error() const {
    if (!error_) std::abort();
    return *error_;
  }

  bool operator==(const Result&) const = default;
  friend bool operator==(const Result& result, const Error& error) {
    return result.error_ == error;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace tessellon
