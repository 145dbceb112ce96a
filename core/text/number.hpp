// Numbers printed and rounded as a page's JavaScript does, so every device shows the same text.
#pragma once
#include <optional>
#include <string>

#include "text/json.hpp"

namespace vrd::text {

// Number.prototype.toString(): shortest round-trip form, "NaN", "Infinity", "-0" prints "0".
std::string numberToString(double x);
// Number.prototype.toFixed(digits) for digits 0..100.
std::string toFixed(double x, int digits);
// Math.round: nearest integer, halves toward +infinity; never returns -0.
double mathRound(double x);
// "Rounded to one decimal": Math.round(x * 10) / 10.
double roundTo1(double x);

// A whole number a page holds exactly (Number.isSafeInteger: |n| <= 2^53 - 1), written as an integer or as a
// whole double; nothing otherwise. Integers from outside enter through this range, so a product of one with
// the small factors the rules use (weeks, sessions, days) stays far inside long long.
std::optional<long long> safeInteger(const Json& v);

}  // namespace vrd::text
