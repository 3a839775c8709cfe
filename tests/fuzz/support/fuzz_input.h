// Reads typed values off the front of a fuzz input, so a harness can derive its parameters from the
// bytes it is given. Reading past the end yields zeros and empty texts rather than failing, so every
// input is usable. Also FUZZ_CHECK, which aborts (a finding) when a property the harness tests is false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                 \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)

namespace qylvane::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t remaining() const { return size_ - pos_; }
  bool empty() const { return pos_ == size_; }

  uint8_t TakeByte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool TakeBool() { return (TakeByte() & 1) != 0; }

  // The next sizeof(T) bytes as the object representation of T (any bit pattern, NaNs included).
  template <class T>
  T TakeRaw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = TakeByte();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // A text of at most `maxSize` bytes, its length taken from one byte.
  std::string TakeShortText(size_t maxSize = 255) {
    size_t length = TakeByte() % (maxSize + 1);
    if (length > remaining()) length = remaining();
    std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return text;
  }

  // Everything not read yet.
  std::string_view TakeRest() {
    std::string_view rest(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace qylvane::fuzz
