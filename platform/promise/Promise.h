#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Promise;

namespace detail {
struct Unit {};  // the value of a Promise<void>

template <class R>
struct PromiseResult : std::false_type {};
template <class U>
struct PromiseResult<Promise<U>> : std::true_type {
  using Value = U;
};
}  // namespace detail

// What a failure says, for log lines: its what(), or "unknown failure" for
// anything not derived from std::exception.
inline std::string FailureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

// A value (or, for Promise<void>, just completion) or a failure delivered
// later. A Promise is a shared handle: copies refer to the same outcome.
//
// Settling: Resolve or Reject may be called from any thread; the first call
// settles the promise and later calls are ignored (they return false).
// A failure is an exception, carried as a std::exception_ptr.
//
// Threads of continuations (Then, Catch, Finally and All): a continuation
// added while the promise is pending runs on the thread that settles it,
// right after the outcome is stored, in the order the continuations were
// added. A continuation added to a promise already settled runs at once, on
// the caller's thread, before Then/Catch/Finally returns. Nothing here hands
// work to another thread; the SDK's main-thread helpers do that.
//
// A handler that throws rejects the promise its Then/Catch/Finally returned
// with that exception.
template <class T>
class Promise {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, detail::Unit, T>;

  Promise() : _state(std::make_shared<State>()) {}

  static Promise Resolved(Value value)
    requires(!std::is_void_v<T>)
  {
    Promise p;
    p.Resolve(std::move(value));
    return p;
  }
  static Promise Resolved()
    requires std::is_void_v<T>
  {
    Promise p;
    p.Resolve();
    return p;
  }
  static Promise Rejected(std::exception_ptr error) {
    Promise p;
    p.Reject(std::move(error));
    return p;
  }

  bool Resolve(Value value)
    requires(!std::is_void_v<T>)
  {
    return Settle(std::move(value), nullptr);
  }
  bool Resolve()
    requires std::is_void_v<T>
  {
    return Settle(Value{}, nullptr);
  }
  // A null exception_ptr is misuse: std::invalid_argument.
  bool Reject(std::exception_ptr error) {
    if (!error) throw std::invalid_argument("Promise::Reject needs an exception");
    return Settle(std::nullopt, std::move(error));
  }
  template <class E>
    requires std::derived_from<E, std::exception>
  bool Reject(const E& error) {
    return Reject(std::make_exception_ptr(error));
  }

  bool IsPending() const { return Status() == State::Pending; }
  bool IsResolved() const { return Status() == State::Resolved; }
  bool IsRejected() const { return Status() == State::Rejected; }

  // onResolved takes the value (nothing for Promise<void>) and returns
  //  - void: the result is a Promise<void> resolved once onResolved returns;
  //  - a Promise<U>: the result follows that promise;
  //  - any other U: the result is a Promise<U> resolved with it.
  // A failure of this promise passes to the result without calling onResolved.
  template <class F>
  auto Then(F onResolved) const {
    using R = decltype(Call(onResolved, std::declval<const Value&>()));
    constexpr bool chained = detail::PromiseResult<R>::value;
    using Result = std::conditional_t<chained, R, Promise<R>>;
    Result result;
    OnSettled([result, f = std::move(onResolved)](const State& s) mutable {
      if (s.error) return void(result.Reject(s.error));
      try {
        if constexpr (chained) {
          Call(f, *s.value).Forward(result);
        } else if constexpr (std::is_void_v<R>) {
          Call(f, *s.value);
          result.Resolve();
        } else {
          result.Resolve(Call(f, *s.value));
        }
      } catch (...) {
        result.Reject(std::current_exception());
      }
    });
    return result;
  }

  // onRejected(std::exception_ptr) watches a failure; the result settles as
  // this promise does (a value passes through untouched).
  template <class F>
  Promise Catch(F onRejected) const {
    Promise result;
    OnSettled([result, f = std::move(onRejected)](const State& s) mutable {
      if (!s.error) return void(result.Settle(*s.value, nullptr));
      try {
        f(s.error);
        result.Reject(s.error);
      } catch (...) {
        result.Reject(std::current_exception());
      }
    });
    return result;
  }

  // onSettled() runs whatever the outcome; the result then settles as this one.
  template <class F>
  Promise Finally(F onSettled) const {
    Promise result;
    OnSettled([result, f = std::move(onSettled)](const State& s) mutable {
      try {
        f();
      } catch (...) {
        return void(result.Reject(std::current_exception()));
      }
      result.Settle(s.value, s.error);
    });
    return result;
  }

  // Resolves when every promise of the list has resolved (with their values
  // in list order), or rejects with the first failure. An empty list resolves
  // at once.
  static auto All(const std::vector<Promise>& promises) {
    using Values = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
    struct Gather {
      std::mutex lock;  // guards values and left
      std::vector<std::optional<Value>> values;
      size_t left;
    };
    Promise<Values> result;
    auto gather = std::make_shared<Gather>();
    gather->values.resize(promises.size());
    gather->left = promises.size();
    auto finish = [result, gather]() mutable {
      if constexpr (std::is_void_v<T>) {
        result.Resolve();
      } else {
        std::vector<T> values;
        values.reserve(gather->values.size());
        for (auto& v : gather->values) values.push_back(std::move(*v));
        result.Resolve(std::move(values));
      }
    };
    if (promises.empty()) finish();
    for (size_t i = 0; i < promises.size(); ++i) {
      promises[i].OnSettled([result, gather, finish, i](const State& s) mutable {
        if (s.error) return void(result.Reject(s.error));
        bool last;
        {
          std::lock_guard guard(gather->lock);
          gather->values[i] = *s.value;
          last = --gather->left == 0;
        }
        if (last) finish();
      });
    }
    return result;
  }

 private:
  template <class>
  friend class Promise;

  struct State {
    enum Kind { Pending, Resolved, Rejected };
    std::mutex lock;  // guards kind, value, error and continuations until settled
    Kind kind = Pending;
    std::optional<Value> value;
    std::exception_ptr error;
    std::vector<std::function<void(const State&)>> continuations;
  };

  template <class F>
  static decltype(auto) Call(F& f, const Value& value) {
    if constexpr (std::is_void_v<T>) {
      (void)value;
      return f();
    } else {
      return f(value);
    }
  }

  typename State::Kind Status() const {
    std::lock_guard guard(_state->lock);
    return _state->kind;
  }

  // The outcome is immutable once settled, so continuations read it unlocked.
  bool Settle(std::optional<Value> value, std::exception_ptr error) {
    std::vector<std::function<void(const State&)>> continuations;
    {
      std::lock_guard guard(_state->lock);
      if (_state->kind != State::Pending) return false;
      _state->value = std::move(value);
      _state->error = std::move(error);
      _state->kind = _state->error ? State::Rejected : State::Resolved;
      continuations.swap(_state->continuations);
    }
    for (auto& continuation : continuations) continuation(*_state);
    return true;
  }

  void OnSettled(std::function<void(const State&)> continuation) const {
    {
      std::lock_guard guard(_state->lock);
      if (_state->kind == State::Pending) {
        _state->continuations.push_back(std::move(continuation));
        return;
      }
    }
    continuation(*_state);
  }

  void Forward(Promise target) const {
    OnSettled([target](const State& s) mutable { target.Settle(s.value, s.error); });
  }

  std::shared_ptr<State> _state;
};

}  // namespace platform
