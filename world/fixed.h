#pragma once
#include <cstdint>

// 16.16 fixed point kept as a signed whole part and an unsigned fraction.
// Arithmetic goes through the 32-bit raw form, which wraps like the
// original 32-bit sums did.
struct Fixed {
    int32_t whole = 0;
    uint16_t fraction = 0;

    constexpr Fixed() = default;
    constexpr Fixed(int32_t w, uint16_t f = 0) : whole(w), fraction(f) {}

    static constexpr Fixed from_raw(int32_t raw)
    {
        return Fixed(raw >> 16, static_cast<uint16_t>(raw & 0xFFFF));
    }
    constexpr int32_t raw() const
    {
        return static_cast<int32_t>((static_cast<uint32_t>(whole) << 16) | fraction);
    }

    friend constexpr Fixed operator+(Fixed a, Fixed b)
    {
        return from_raw(
            static_cast<int32_t>(static_cast<uint32_t>(a.raw()) + static_cast<uint32_t>(b.raw())));
    }
    friend constexpr Fixed operator-(Fixed a, Fixed b)
    {
        return from_raw(
            static_cast<int32_t>(static_cast<uint32_t>(a.raw()) - static_cast<uint32_t>(b.raw())));
    }
    Fixed& operator+=(Fixed o) { return *this = *this + o; }
    Fixed& operator-=(Fixed o) { return *this = *this - o; }
    friend constexpr bool operator==(Fixed a, Fixed b)
    {
        return a.whole == b.whole && a.fraction == b.fraction;
    }
};
