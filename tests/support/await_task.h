#pragma once

#include <QCoreApplication>

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace quvrel::test {

// Runs the event loop until the task ends and returns its value or throws its failure.
// (QCoro::waitFor never returns when the task fails.)
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  bool done = false;
  std::exception_ptr error;
  using Slot = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Slot> result;
  auto runner = [&]() -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
      } else {
        result = co_await task;
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  QCoro::Task<> running = runner();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace quvrel::test
