#pragma once

#include <QString>
#include <optional>
#include <utility>

// What went wrong, in words a person can read. Returned (implicitly) as a failed Result.
struct Failure
{
    QString message;
};

// The one way the program reports an operation that can fail: a value (or nothing, for
// Result<void>) on success, else a Failure's message. A Failure converts to any Result,
// so `return Failure{...};` works whatever the operation returns.
template <class T = void>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.message)) {}

    bool ok() const { return m_value.has_value(); }
    // The failure's message; empty on success.
    const QString &error() const { return m_error; }
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    // The same failure, to hand on from an operation that returns another kind of Result.
    Failure failure() const { return {m_error}; }

private:
    std::optional<T> m_value;
    QString m_error;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_error(std::move(failure.message)), m_ok(false) {}

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }
    Failure failure() const { return {m_error}; }

private:
    QString m_error;
    bool m_ok = true;
};
