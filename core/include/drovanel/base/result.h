/*
 * Keeps one of two alternatives and lets ok() tell which, so callers test it before they read
 * value() or error().
 */
#pragma once
// A value or an error: how failures travel through the engine library.
#include <optional>
#include <utility>
#include <variant>

namespace drovanel_core::base {

template <class T, class E>
class Result {
 public:
  // Built by index, not by type, so ok() stays right even where T and E convert to each other.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Throws std::bad_variant_access on a success, as value() does on an error.
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

// Success without a value, or an error.
template <class E>
class Result<void, E> {
 public:
  Result() = default;
  Result(E error) : e_(std::move(error)) {}

  bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Needs ok() to be false: dereferencing the empty optional is undefined and does not throw.
  const E& error() const { return *e_; }

 private:
  std::optional<E> e_;
};

}  // namespace drovanel_core::base
