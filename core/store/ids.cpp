// UUID version 7 building for every id the record store makes.
#include "store/ids.hpp"

#include <cmath>

#include "text/number.hpp"

namespace vrd::store {

namespace {
constexpr double kMaxTimestamp = 281474976710655.0;  // 2^48 - 1
}

// Bytes 0–5 hold the timestamp. Byte 6 gets version nibble 7 over the low 4 bits of bytes[0], and
// byte 8 gets variant bits 10 over the low 6 bits of bytes[2]. The rest of bytes 1 to 9 are copied
// as they are.
Result<std::string> uuidv7(double timestamp, const std::vector<uint8_t>& bytes) {
  if (!std::isfinite(timestamp) || timestamp < 0 || timestamp > kMaxTimestamp || std::floor(timestamp) != timestamp)
    return Error{"RangeError", "uuidv7: timestamp out of range: " + text::numberToString(timestamp)};
  if (bytes.size() < 10)
    return Error{"RangeError", "uuidv7: need 10 random bytes, got " + std::to_string(bytes.size())};
  auto t = static_cast<uint64_t>(timestamp);
  uint8_t u[16];
  // The big-endian timestamp: t = 258 gives 00 00 00 00 01 02.
  for (int i = 0; i < 6; ++i) u[i] = static_cast<uint8_t>(t >> (8 * (5 - i)));
  u[6] = static_cast<uint8_t>(0x70 | (bytes[0] & 0x0F));
  u[7] = bytes[1];
  u[8] = static_cast<uint8_t>(0x80 | (bytes[2] & 0x3F));
  for (int i = 3; i < 10; ++i) u[6 + i] = bytes[i];
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 form of 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(hex[u[i] >> 4]);
    out.push_back(hex[u[i] & 0x0F]);
  }
  return out;
}

Result<std::string> fixedId(double timestamp, uint64_t counter) {
  std::vector<uint8_t> b(10, 0);
  // The counter is filled from the last byte backwards: 258 sets byte 9 to 2 and byte 8 to 1.
  for (int i = 9; i >= 0 && counter > 0; --i) {
    b[i] = static_cast<uint8_t>(counter & 0xFF);
    counter >>= 8;
  }
  return uuidv7(timestamp, b);
}

Result<std::string> derivedId(double timestamp, int k) {
  if (k < 0 || k > 255) return Error{"RangeError", "derivedId: k must be a whole number from 0 to 255"};
  std::vector<uint8_t> b(10, 0);
  b[8] = 0xFF;
  b[9] = static_cast<uint8_t>(k);
  return uuidv7(timestamp, b);
}

}  // namespace vrd::store
