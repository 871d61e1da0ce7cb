#pragma once

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Why a service did not do what it was asked. The three kinds never look
// alike: a rule that said no (the operator fixes the input), nothing found
// (a lookup that matched no row), and an error of the store or the outside
// world (the operation did not happen and the detail is in the message).
struct Refusal {
    enum class Kind { Refused, NotFound, Error };

    // No field to focus.
    static constexpr int NoField = -1;
    // A time-out that keeps the message up until the operator closes it.
    static constexpr int Untimed = -1;

    Kind kind = Kind::Refused;
    // The system's own text, shown as it stands.
    QString message;
    // The service's own field enumerator, as an int; NoField for none.
    int focus = NoField;
    // How long the message stays up, in milliseconds; 0 for the message
    // box's own default, Untimed until the operator closes it.
    int timeoutMs = 0;

    template <typename Field = int>
    static Refusal refused(QString message, Field focus = Field(NoField), int timeoutMs = 0)
    {
        return {Kind::Refused, std::move(message), static_cast<int>(focus), timeoutMs};
    }
    static Refusal notFound(QString message = {})
    {
        return {Kind::NotFound, std::move(message), NoField, 0};
    }
    static Refusal error(QString message) { return {Kind::Error, std::move(message), NoField, 0}; }

    bool isRefused() const { return kind == Kind::Refused; }
    bool isNotFound() const { return kind == Kind::NotFound; }
    bool isError() const { return kind == Kind::Error; }

    template <typename Field>
    Field focusAs() const
    {
        return static_cast<Field>(focus);
    }
    bool hasFocus() const { return focus != NoField; }
};

// A value or the refusal that took its place; every service boundary
// returns one. Result<> (void) says only whether it worked.
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Refusal refusal) : m_state(std::in_place_index<1>, std::move(refusal)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const T& operator*() const& { return value(); }

    template <typename U>
    T valueOr(U&& fallback) const
    {
        return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    const Refusal& refusal() const { return std::get<1>(m_state); }
    bool isRefused() const { return !ok() && refusal().isRefused(); }
    bool isNotFound() const { return !ok() && refusal().isNotFound(); }
    bool isError() const { return !ok() && refusal().isError(); }

private:
    std::variant<T, Refusal> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Refusal refusal) : m_refusal(std::move(refusal)) {}

    static Result success() { return {}; }

    bool ok() const { return !m_refusal.has_value(); }
    explicit operator bool() const { return ok(); }

    const Refusal& refusal() const { return *m_refusal; }
    bool isRefused() const { return !ok() && m_refusal->isRefused(); }
    bool isNotFound() const { return !ok() && m_refusal->isNotFound(); }
    bool isError() const { return !ok() && m_refusal->isError(); }

private:
    std::optional<Refusal> m_refusal;
};
