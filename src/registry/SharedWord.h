#pragma once

// Atomic access to words that live in memory shared between processes.
//
// The registry file is mapped MAP_SHARED into every process, so its words are
// plain bytes to the compiler. std::atomic_ref would be the natural tool but is
// not available to C++17, and placing std::atomic<T> objects over the mapping
// relies on their layout matching T. The GCC/Clang __atomic builtins operate
// on an ordinary, naturally aligned T in place, are lock-free for 1, 4 and 8
// byte words on every platform we build for, and are understood by
// ThreadSanitizer. Every field touched from more than one thread without the
// registry lock goes through these helpers; the layout static_asserts
// guarantee each such field is naturally aligned inside the page-aligned
// mapping.
//
// All operations are sequentially consistent: the words are few and the cost
// is irrelevant next to the cross-process reasoning it saves.

#include <cstdint>
#include <type_traits>

namespace corvane::registry::shared
{
// The value parameters are not deduced, so `store (int64Field, juce::int64 { 0 })`
// works although int64_t and juce::int64 are distinct types of one size.
template <typename T>
using ValueOf = typename std::common_type<T>::type;

template <typename T>
constexpr bool isSharedWord = std::is_integral_v<T> && (sizeof (T) == 1 || sizeof (T) == 4 || sizeof (T) == 8);

template <typename T>
inline T load (const T& word) noexcept
{
    static_assert (isSharedWord<T>);
    return __atomic_load_n (&word, __ATOMIC_SEQ_CST);
}

template <typename T>
inline void store (T& word, ValueOf<T> value) noexcept
{
    static_assert (isSharedWord<T>);
    __atomic_store_n (&word, value, __ATOMIC_SEQ_CST);
}

template <typename T>
inline T exchange (T& word, ValueOf<T> value) noexcept
{
    static_assert (isSharedWord<T>);
    return __atomic_exchange_n (&word, value, __ATOMIC_SEQ_CST);
}

/** Adds and returns the value held before. Unsigned words wrap. */
template <typename T>
inline T fetchAdd (T& word, ValueOf<T> delta) noexcept
{
    static_assert (isSharedWord<T>);
    return __atomic_fetch_add (&word, delta, __ATOMIC_SEQ_CST);
}

/** Strong compare-and-swap; on failure `expected` receives the current value. */
template <typename T>
inline bool compareExchange (T& word, T& expected, ValueOf<T> desired) noexcept
{
    static_assert (isSharedWord<T>);
    return __atomic_compare_exchange_n (&word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

static_assert (__atomic_always_lock_free (1, nullptr) && __atomic_always_lock_free (4, nullptr)
                   && __atomic_always_lock_free (8, nullptr),
               "shared words must be lock-free: a lock inside one process protects nothing across processes");
} // namespace corvane::registry::shared
