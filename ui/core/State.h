#pragma once
// Published values and two-way bindings. A Box announces every assignment,
// equal ones too, to its subscribers; the view host rebuilds on them.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace DrovanelUI {

// Keeps a subscription alive; dropping it unsubscribes.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
  Subscription& operator=(Subscription&& o) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription();

 private:
  std::function<void()> cancel_;
};

// Something views observe: it announces each change to its subscribers.
class Observable {
 public:
  Observable();
  virtual ~Observable();
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  Subscription subscribe(std::function<void()> changed);

 protected:
  // Calls every subscriber; subscribing or dropping one from a callback is safe.
  void publish();

 private:
  struct Subscribers {
    std::uint64_t next = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> list;
  };
  std::shared_ptr<Subscribers> subscribers_;
};

// A two-way binding: a getter and a setter.
template <typename T>
class Binding {
 public:
  Binding(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  // A binding to a value that ignores writes.
  static Binding constant(T value) {
    return Binding([value] { return value; }, [](T) {});
  }

  T get() const { return get_(); }
  void set(T value) const { set_(std::move(value)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

// An observable holder of one value; every assignment is published.
template <typename T>
class Box final : public Observable {
 public:
  explicit Box(T value = T{}) : v_(std::move(value)) {}

  const T& v() const { return v_; }
  void set(T value) {
    v_ = std::move(value);
    publish();
  }
  // A binding that reads and writes the box; the box must outlive it.
  Binding<T> binding() {
    return Binding<T>([this] { return v_; }, [this](T value) { set(std::move(value)); });
  }

 private:
  T v_;
};

}  // namespace DrovanelUI
