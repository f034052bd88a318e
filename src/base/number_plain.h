#pragma once
// Short plain numbers read without a call: an optional "-", 1 to 15 digits
// and at most one ".". Every number reader of number_text.h reads such a text
// as shortPlainValue gives it.

#include "base/number_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace numtext {

namespace detail {

// The count of ASCII digits that begin the eight bytes at p, and the number
// they write, read a word at a time.
[[gnu::always_inline]] inline int leadingDigitsOf8(const char *p, std::uint64_t &value)
{
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, sizeof chunk); // the first byte lowest
    const std::uint64_t x = chunk ^ 0x3030303030303030u; // a digit's byte becomes its value, any other one above 9
    const std::uint64_t other = (((x & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
    const int n = other ? std::countr_zero(other) / 8 : 8;
    if (n == 0)
        return 0;
    // The digits moved to the top bytes, zeros before them, are combined in
    // pairs, fours and the eight.
    std::uint64_t v = x << (8 * (8 - n));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000ff000000ffu) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000ff000000ffu) * (1 + (10000ull << 32)))) >>
        32;
    value = v;
    return n;
}

} // namespace detail

// A plain number with at most 15 digits at the start of [first, last):
// optional "-", digits and one "."; `end` is where it stops. It is the whole
// number `whole` (below 1E15) over 10^decimals. False for anything longer or
// without a digit.
template <typename Char>
[[gnu::always_inline]] inline bool scanShortPlain(const Char *first, const Char *last, bool &negative,
                                                  std::uint64_t &whole, int &decimals, const Char *&end)
{
    const Char *p = first;
    negative = p != last && p[0] == Char('-');
    if (negative)
        ++p;
    whole = 0;
    const Char *start = p;
    bool more = true; // whether a digit may follow
    if constexpr (std::is_same_v<Char, char> && std::endian::native == std::endian::little) {
        if (last - p >= 8) {
            const int n = detail::leadingDigitsOf8(p, whole);
            p += n;
            more = n == 8;
        }
    }
    // Digits as units: anything else (beyond ASCII too) is no digit.
    auto digit = [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) - unsigned('0'); };
    for (; more && p != last && digit(*p) < 10; ++p)
        whole = whole * 10 + digit(*p);
    int digits = static_cast<int>(p - start);
    decimals = 0;
    if (p != last && *p == Char('.')) {
        start = ++p;
        for (; p != last && digit(*p) < 10; ++p)
            whole = whole * 10 + digit(*p);
        decimals = static_cast<int>(p - start);
        digits += decimals;
    }
    if (digits == 0 || digits > 15)
        return false;
    end = p;
    return true;
}

// The value of what scanShortPlain found: a whole number below 2^53 over an
// exact power of ten, whose correctly rounded quotient is the double nearest
// to it, as from_chars gives it ("-0" reads 0).
inline double shortPlainValue(bool negative, std::uint64_t whole, int decimals)
{
    const auto w = static_cast<double>(static_cast<std::int64_t>(whole)); // exact below 1E15
    const double v = decimals == 0 ? w : w / detail::Pow10[decimals];
    return negative ? 0.0 - v : v; // 0 - 0 is 0
}

// A whole text that is a short plain number: its value; false for any other
// text.
inline bool shortPlainNumber(std::string_view text, double &value)
{
    const char *last = text.data() + text.size();
    const char *end = last;
    bool negative = false;
    std::uint64_t whole = 0;
    int decimals = 0;
    if (!scanShortPlain(text.data(), last, negative, whole, decimals, end) || end != last)
        return false;
    value = shortPlainValue(negative, whole, decimals);
    return true;
}

} // namespace numtext
