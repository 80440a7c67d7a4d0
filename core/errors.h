#pragma once
// The one error of the core, the result type every fallible call returns, and the internal fault
// that is thrown (never returned) when the core itself went wrong.

#include <cstdint>
#include <expected>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace vusk {

class CoreError {
 public:
  // Case numbers start at 1 in declaration order; they are how the app tells the cases apart.
  enum class Kind : std::uint8_t { Network = 1, Server, NotSignedIn, Storage, Invalid };

  struct Network {
    std::string message;
    bool operator==(const Network&) const = default;
  };
  struct Server {
    std::uint16_t status{};
    std::string message;
    bool operator==(const Server&) const = default;
  };
  struct NotSignedIn {
    bool operator==(const NotSignedIn&) const = default;
  };
  struct Storage {
    std::string message;
    bool operator==(const Storage&) const = default;
  };
  struct Invalid {
    std::string message;
    bool operator==(const Invalid&) const = default;
  };

  using Case = std::variant<Network, Server, NotSignedIn, Storage, Invalid>;

  // Implicit, so `std::unexpected(CoreError::Storage{...})` converts into any Result<T>.
  CoreError(Network c) : case_(std::move(c)) {}
  CoreError(Server c) : case_(std::move(c)) {}
  CoreError(NotSignedIn c) : case_(c) {}
  CoreError(Storage c) : case_(std::move(c)) {}
  CoreError(Invalid c) : case_(std::move(c)) {}

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(case_.index() + 1); }
  [[nodiscard]] const Case& get() const { return case_; }
  template <class C>
  [[nodiscard]] const C* get_if() const {
    return std::get_if<C>(&case_);
  }
  template <class C>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<C>(case_);
  }

  // The payload's message; empty for NotSignedIn.
  [[nodiscard]] const std::string& message() const;
  // The core's own rendering, used in its log; the app renders errors itself.
  [[nodiscard]] std::string text() const;

  bool operator==(const CoreError&) const = default;

 private:
  Case case_;
};

template <class T>
using Result = std::expected<T, CoreError>;

// A fault of the core itself (a broken invariant, an argument that cannot be converted); it is
// not a CoreError and is the only exception that crosses to the app.
class InternalFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vusk

#define VUSK_CAT_INNER(a, b) a##b
#define VUSK_CAT(a, b) VUSK_CAT_INNER(a, b)

// `VUSK_TRY(auto x, expr);` unwraps a Result or returns its error from the enclosing function;
// VUSK_CO_TRY does the same inside a coroutine. `VUSK_TRY_VOID(expr);` for Result<void>.
#define VUSK_TRY_IMPL(tmp, ret, decl, expr)              \
  auto tmp = (expr);                                     \
  if (!tmp) ret std::unexpected(std::move(tmp).error()); \
  decl = std::move(*tmp)
#define VUSK_TRY(decl, expr) VUSK_TRY_IMPL(VUSK_CAT(vusk_try_, __LINE__), return, decl, expr)
#define VUSK_CO_TRY(decl, expr) VUSK_TRY_IMPL(VUSK_CAT(vusk_try_, __LINE__), co_return, decl, expr)
#define VUSK_TRY_VOID(expr)                                                          \
  do {                                                                               \
    if (auto VUSK_CAT(vusk_try_, __LINE__) = (expr); !VUSK_CAT(vusk_try_, __LINE__)) \
      return std::unexpected(std::move(VUSK_CAT(vusk_try_, __LINE__)).error());      \
  } while (false)
#define VUSK_CO_TRY_VOID(expr)                                                       \
  do {                                                                               \
    if (auto VUSK_CAT(vusk_try_, __LINE__) = (expr); !VUSK_CAT(vusk_try_, __LINE__)) \
      co_return std::unexpected(std::move(VUSK_CAT(vusk_try_, __LINE__)).error());   \
  } while (false)
