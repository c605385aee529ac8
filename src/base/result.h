// A success value or an error value. Readers and converters report failures this way
// instead of throwing, so a caller decides at each step what a failure means.
#pragma once

#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>

namespace zuro {

// Marks a value as the error side when building a Result: `return Err{some_error};`.
template <class E>
struct Err {
  E error;
};
template <class E>
Err(E) -> Err<E>;

// Taking the wrong side of a Result is a broken invariant, not a recoverable failure.
[[noreturn]] inline void result_access_failure(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// An error of type E2 that a Result with error type E can take.
template <class E2, class E>
concept ErrorConvertibleTo = std::constructible_from<E, E2&&>;

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <ErrorConvertibleTo<E> E2>
  Result(Err<E2> err) : state_(std::in_place_index<1>, std::move(err.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    require_value();
    return std::get<0>(state_);
  }
  const T& value() const& {
    require_value();
    return std::get<0>(state_);
  }
  T&& value() && {
    require_value();
    return std::get<0>(std::move(state_));
  }

  E& error() & {
    require_error();
    return std::get<1>(state_);
  }
  const E& error() const& {
    require_error();
    return std::get<1>(state_);
  }
  E&& error() && {
    require_error();
    return std::get<1>(std::move(state_));
  }

 private:
  void require_value() const {
    if (!has_value()) result_access_failure("called `Result::unwrap()` on an `Err` value");
  }
  void require_error() const {
    if (has_value()) result_access_failure("called `Result::unwrap_err()` on an `Ok` value");
  }

  std::variant<T, E> state_;
};

// Success carries nothing: `return {};` on success, `return Err{e};` on failure.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <ErrorConvertibleTo<E> E2>
  Result(Err<E2> err) : error_(std::move(err.error)) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  // Asserts success, like taking the value of a non-void result.
  void value() const {
    if (!has_value()) result_access_failure("called `Result::unwrap()` on an `Err` value");
  }

  E& error() & {
    require_error();
    return *error_;
  }
  const E& error() const& {
    require_error();
    return *error_;
  }
  E&& error() && {
    require_error();
    return std::move(*error_);
  }

 private:
  void require_error() const {
    if (has_value()) result_access_failure("called `Result::unwrap_err()` on an `Ok` value");
  }

  std::optional<E> error_;
};

}  // namespace zuro
