// ProcessStream allocates and frees nothing, also while the map is edited on another thread. Every
// allocation path of the process is replaced here and counted on the streaming thread only.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "EngineTestSupport.h"
#include "StreamHost.h"
#include "plugin/CEffectInstance.h"
#include "veltrane/veltrane.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

thread_local bool counting = false;
std::atomic<long> heapCalls{0};

void Count() {
  if (counting) ++heapCalls;
}

}  // namespace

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

namespace {

using veltrane::test::TestHost;

TEST(RealTime, CountingSeesAllocations) {
  counting = true;
  auto* probe = new int(3);
  delete probe;
  void* block = std::malloc(16);
  std::free(block);
  counting = false;
  EXPECT_EQ(heapCalls.exchange(0), 4);
}

TEST(RealTime, ProcessStreamNeitherAllocatesNorFreesWhileTheMapIsEdited) {
  CEffectInstance instance;
  veltrane::test::SetCurve(instance.map, {{10, 10}, {4000, 9000}, {22050, 22050}});
  TestHost host;
  SetStreamCallBack(TestHost::Deliver, &host, &instance);
  const StreamFormat format{1, 2, 48000};
  OpenStream(&instance, &format);
  const std::uint64_t openedVersion = instance.stream.curveVersion;

  std::atomic<bool> streaming{true};
  std::thread editor([&] {
    for (int k = 0; streaming; ++k) {
      GraphPoint point{500.0 + (k % 40) * 300.0, 2000.0 + (k % 9) * 900.0, 0.0, 0.0, 0, 0};
      const int index = instance.map.InsertPoint(point);
      if (k % 2 == 0) instance.map.DeletePoint(index);
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // an editor leaves the map free mostly
    }
  });
  std::thread audio([&] {
    std::vector<float> left = veltrane::test::Noise(100000, 1);
    std::vector<float> right = veltrane::test::Noise(100000, 2);
    const std::uint32_t blocks[] = {1, 64, 512, 513, 2000};
    std::size_t done = 0;
    for (int b = 0; done + 2000 <= left.size(); ++b) {
      host.pointers = {left.data() + done, right.data() + done};
      host.frameCount = blocks[b % 5];
      StreamBuffer buffer{};
      counting = true;
      ProcessStream(&buffer, &instance);
      counting = false;
      done += host.frameCount;
    }
  });
  audio.join();
  streaming = false;
  editor.join();
  EXPECT_EQ(heapCalls.load(), 0);
  EXPECT_GT(instance.stream.curveVersion, openedVersion);  // the edits reached the stream
}

}  // namespace
