#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace veltrane::fuzz {

// A fuzzer's bytes, read from the front so that a kept input reads as it was written. Past the end
// every read gives zeros: every input is a whole case.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Done() const { return used_ >= size_; }

  template <class T>
  T Read() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - used_);
    std::memcpy(&value, data_ + used_, n);
    used_ += n;
    return value;
  }
  std::uint8_t Byte() { return Read<std::uint8_t>(); }
  // A value from 0 to bound - 1.
  std::uint32_t Below(std::uint32_t bound) { return Read<std::uint16_t>() % bound; }

  // A frequency as a curve holds it: mostly Hz in the audible range, sometimes a value no editor makes
  // (not a number, infinite, beyond the range, the raw bits of a double).
  double Frequency() {
    const std::uint8_t kind = Byte();
    if (kind < 224) return Read<std::uint16_t>() * (24000.0 / 65535.0);
    static constexpr double kOdd[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      0.0,
                                      -0.0,
                                      -10.0,
                                      1e300,
                                      4.9e-324,
                                      10.0,
                                      22050.0,
                                      96000.0};
    const std::size_t index = kind - 224u;
    return index < std::size(kOdd) ? kOdd[index] : Read<double>();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// A broken property: says which and stops, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace veltrane::fuzz
