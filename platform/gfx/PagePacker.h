#pragma once
// Packs a finished page (metafile bytes) for keeping in memory, and unpacks it: zlib with
// its Adler-32 check, behind the original length, so damage is detected, never returned.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace foliant {

class PackError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> packBytes(std::span<const std::uint8_t> data);
// Throws PackError for bytes that were not made by packBytes or were damaged.
std::vector<std::uint8_t> unpackBytes(std::span<const std::uint8_t> packed);

} // namespace foliant
