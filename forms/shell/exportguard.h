// Keeps every exception inside the library: an export that fails returns its neutral result.
#pragma once

#include <QtGlobal>

#include <exception>
#include <utility>

namespace qbn {

namespace detail {
inline void reportEscapedException(const char *exportName) noexcept
{
    try {
        throw;
    } catch (const std::exception &e) {
        qWarning("%s: %s", exportName, e.what());
    } catch (...) {
        qWarning("%s: unknown exception", exportName);
    }
}
} // namespace detail

// Runs body and returns its result, or fallback when it throws.
template <class Result, class Body>
Result guarded(const char *exportName, Result fallback, Body &&body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        detail::reportEscapedException(exportName);
        return fallback;
    }
}

// Runs body; when it throws, runs onFailure (which writes the cancel result).
template <class Body, class OnFailure>
void guardedVoid(const char *exportName, Body &&body, OnFailure &&onFailure) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        detail::reportEscapedException(exportName);
        try {
            std::forward<OnFailure>(onFailure)();
        } catch (...) {
        }
    }
}

} // namespace qbn
