// Record ids: UUID version 7 from a millisecond timestamp and 10 further bytes, the counter ids of
// fixed-id mode, and the derived ids of repeatable sample data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "text/result.hpp"

namespace vrd::store {

// The 10 bytes are usually secure random bytes. Fails with code RangeError:
// "uuidv7: timestamp out of range: <t>" unless t is a whole number in [0, 2^48 - 1];
// "uuidv7: need 10 random bytes, got <n>" for fewer than 10 bytes (bytes past the tenth are ignored).
Result<std::string> uuidv7(double timestamp, const std::vector<uint8_t>& bytes);

// Fixed-id mode: the counter written big-endian into 10 zero bytes (last byte least significant).
Result<std::string> fixedId(double timestamp, uint64_t counter);

// 10 zero bytes except byte 8 = 0xFF and byte 9 = k (k in 0..255).
Result<std::string> derivedId(double timestamp, int k);

}  // namespace vrd::store
