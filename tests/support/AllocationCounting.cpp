/*
 * Counts heap calls by defining the C allocation functions itself and passing each call on to
 * glibc's __libc_ entry points. The operators new and delete go through this malloc and free, so a
 * new and its delete count 2. The switch belongs to each thread, the total to all.
 */
#include "AllocationCounting.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

// Both have constant initializers, so a malloc before dynamic initialization finds them ready.
thread_local bool counting = false;
std::atomic<long> heapCalls{0};

// Runs inside malloc, so it must not allocate: that would recurse without end.
void Count() {
  if (counting) ++heapCalls;
}

}  // namespace

namespace veltrane::test {

void StartCounting() noexcept { counting = true; }
void StopCounting() noexcept { counting = false; }
// Reads and resets in one atomic step, so a call counted meanwhile falls into this total or the
// next.
long TakeCount() noexcept { return heapCalls.exchange(0); }

}  // namespace veltrane::test

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  Count();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count();
  *out = __libc_memalign(alignment, size);
  return *out == nullptr ? 12 : 0;
}
void free(void* block) {
  // Freeing null releases nothing and is not counted.
  if (block != nullptr) Count();
  __libc_free(block);
}
}

void* operator new(std::size_t size) {
  void* block = malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
