#pragma once
// Reads a fuzzer's bytes as the values a target needs; past the end every read gives zeros or
// empty text, so any input is a valid sequence of values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return size_ == 0; }
  std::uint8_t Byte() {
    if (!size_) return 0;
    --size_;
    return *data_++;
  }
  // Mostly small values around zero, sometimes any 32-bit value.
  std::int32_t Int() {
    const std::uint8_t kind = Byte();
    if (kind < 200) return static_cast<std::int32_t>(kind % 40) - 10;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Text up to the next byte `end` (not included) or the end of the input.
  std::string Until(char end) {
    std::string out;
    while (size_) {
      const char c = static_cast<char>(Byte());
      if (c == end) break;
      out.push_back(c);
    }
    return out;
  }
  // Everything not read yet.
  std::string_view Rest() {
    std::string_view rest(reinterpret_cast<const char*>(data_), size_);
    data_ += size_;
    size_ = 0;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace kelvora::fuzz
