#pragma once

#include <exception>
#include <type_traits>

#include "platform/promise/Promise.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {

// Promise continuations that run on the main thread through the executor.
// Each returns a new promise. What is not handed to the main thread (the
// pass-through of a failure, or of a value in CatchInMainThread) happens on
// the thread that settled the source promise. A handler that throws rejects
// the returned promise with its exception.
class PromiseExtensions {
 public:
  // `next` takes the value (nothing for a Promise<void>) in the next frame
  // update. When it returns a Promise<U>, the result follows that promise;
  // otherwise the result resolves with the source's value once `next` ran.
  template <class T, class F>
  static auto ThenInMainThread(const platform::Promise<T>& promise, F next) {
    using R = typename NextResult<T, F>::type;
    if constexpr (IsPromise<R>::value) {
      R result;
      promise
          .Then([result, next](const auto&... value) mutable {
            MainThreadExecutor::ExecuteInUpdate([result, next, value...]() mutable {
              try {
                next(value...)
                    .Then([result](const auto&... v) mutable { result.Resolve(v...); })
                    .Catch([result](const std::exception_ptr& e) mutable { result.Reject(e); });
              } catch (...) {
                result.Reject(std::current_exception());
              }
            });
          })
          .Catch([result](const std::exception_ptr& e) mutable { result.Reject(e); });
      return result;
    } else {
      platform::Promise<T> result;
      promise
          .Then([result, next](const auto&... value) mutable {
            MainThreadExecutor::ExecuteInUpdate([result, next, value...]() mutable {
              try {
                next(value...);
              } catch (...) {
                return void(result.Reject(std::current_exception()));
              }
              result.Resolve(value...);
            });
          })
          .Catch([result](const std::exception_ptr& e) mutable { result.Reject(e); });
      return result;
    }
  }

  // `handler(std::exception_ptr)` runs in the next late update; the result is
  // then rejected with the same failure. A value passes through at once.
  template <class T, class F>
  static platform::Promise<T> CatchInMainThread(const platform::Promise<T>& promise, F handler) {
    platform::Promise<T> result;
    promise.Then([result](const auto&... value) mutable { result.Resolve(value...); })
        .Catch([result, handler](const std::exception_ptr& error) mutable {
          MainThreadExecutor::ExecuteInLateUpdate([result, handler, error]() mutable {
            try {
              handler(error);
            } catch (...) {
              return void(result.Reject(std::current_exception()));
            }
            result.Reject(error);
          });
        });
    return result;
  }

  // The result settles as the source does, without waiting for `action`,
  // which is queued for the next frame update whatever the outcome.
  template <class T, class F>
  static platform::Promise<T> FinallyInMainThread(const platform::Promise<T>& promise, F action) {
    return promise.Finally([action] { MainThreadExecutor::ExecuteInUpdate(action); });
  }

 private:
  template <class R>
  struct IsPromise : std::false_type {};
  template <class U>
  struct IsPromise<platform::Promise<U>> : std::true_type {};

  template <class T, class F>
  struct NextResult {
    using type = std::invoke_result_t<F&, const T&>;
  };
  template <class F>
  struct NextResult<void, F> {
    using type = std::invoke_result_t<F&>;
  };
};

}  // namespace sdk
