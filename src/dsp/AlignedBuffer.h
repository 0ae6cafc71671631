#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace veltrane::dsp {

// [main-thread] A block from fftwf_malloc, and its release by fftwf_free (AlignedBuffer.cpp, so FFTW's
// header stays inside the layer). AllocateAligned returns null when memory cannot be obtained.
void* AllocateAligned(std::size_t bytes) noexcept;
void FreeAligned(void* block) noexcept;

// An owned array from fftwf_malloc: SIMD-aligned on every target (Wine's heap gives only 8 bytes), so
// FFTW plans made on one buffer run on any other. Move-only; sized on the main thread, never on the
// audio thread.
template <class T>
class AlignedBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  AlignedBuffer() = default;
  ~AlignedBuffer() { Release(); }
  AlignedBuffer(AlignedBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;

  // Keeps the block when the size is unchanged; otherwise replaces it. The contents are then undefined.
  // Throws std::bad_alloc when memory cannot be obtained, leaving the buffer empty.
  void Resize(std::size_t count) {
    if (data_ != nullptr && count == size_) return;
    Release();
    if (count == 0) return;
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    data_ = static_cast<T*>(AllocateAligned(count * sizeof(T)));
    if (data_ == nullptr) throw std::bad_alloc();
    size_ = count;
  }

  void Clear() noexcept {
    if (data_ != nullptr) std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
  }

  void Release() noexcept {
    if (data_ != nullptr) FreeAligned(data_);
    data_ = nullptr;
    size_ = 0;
  }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return data_ == nullptr; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace veltrane::dsp
