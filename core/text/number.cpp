// JavaScript-compatible number formatting, built on exact C formatting so it is the same
// natively and in WebAssembly.
#include "text/number.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vrd::text {
namespace {

// Shortest digit string d1..dk and decimal exponent n such that 0.d1..dk × 10^n == x (x > 0).
void shortestDigits(double x, std::string& digits, int& n) {
  char buf[40];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*e", prec - 1, x);
    if (std::strtod(buf, nullptr) == x || prec == 17) break;
  }
  // buf is "d.ddddde±XX"
  std::string s(buf);
  auto e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp10 = std::atoi(s.c_str() + e + 1);
  digits.clear();
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  n = exp10 + 1;
}

}  // namespace

std::string numberToString(double x) {
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  std::string out;
  if (x < 0) {
    out.push_back('-');
    x = -x;
  }
  std::string d;
  int n = 0;
  shortestDigits(x, d, n);
  const int k = static_cast<int>(d.size());
  if (k <= n && n <= 21) {
    out += d;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += d.substr(0, static_cast<size_t>(n));
    out.push_back('.');
    out += d.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += d;
  } else {
    out.push_back(d[0]);
    if (k > 1) {
      out.push_back('.');
      out += d.substr(1);
    }
    out.push_back('e');
    int e = n - 1;
    out.push_back(e < 0 ? '-' : '+');
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

std::string toFixed(double x, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 100) digits = 100;
  if (std::isnan(x)) return "NaN";
  if (std::fabs(x) >= 1e21 || std::isinf(x)) return numberToString(x);
  bool neg = x < 0;
  if (neg) x = -x;
  // The exact decimal expansion of the double; then round half up on the decimal string,
  // which is what the language's "pick the larger n" rule amounts to.
  static thread_local char buf[1200];
  std::snprintf(buf, sizeof buf, "%.1100f", x);
  std::string s(buf);
  auto dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  std::string kept = intPart + frac.substr(0, static_cast<size_t>(digits));
  bool roundUp = frac[static_cast<size_t>(digits)] >= '5';
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0) {
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  std::string ip = kept.substr(0, kept.size() - static_cast<size_t>(digits));
  std::string fp = kept.substr(kept.size() - static_cast<size_t>(digits));
  std::string out = ip;
  if (digits > 0) out += "." + fp;
  // toFixed keeps the sign of a negative value even when it rounds to zero ((-0.001).toFixed(2) is "-0.00").
  if (neg) out.insert(out.begin(), '-');
  return out;
}

double mathRound(double x) {
  if (std::isnan(x) || std::isinf(x)) return x;
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  if (r == 0) r = 0;  // drops -0
  return r;
}

double roundTo1(double x) { return mathRound(x * 10) / 10; }

std::optional<long long> safeInteger(const Json& v) {
  constexpr long long kMax = 9007199254740991;  // 2^53 - 1
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (u <= static_cast<unsigned long long>(kMax)) return static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    auto n = v.get<long long>();
    if (n >= -kMax && n <= kMax) return n;
  } else if (v.is_number_float()) {
    // The range check comes first: converting a double beyond long long is itself undefined.
    double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= static_cast<double>(kMax))
      return static_cast<long long>(d);
  }
  return std::nullopt;
}

}  // namespace vrd::text
