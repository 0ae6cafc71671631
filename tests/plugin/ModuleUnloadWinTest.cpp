// What loading and unloading the module leaves in the process: hosts load and unload modules often
// (scanning, reopening projects).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "StreamHost.h"
#include "module/VeltraneModule.h"

namespace {

// The process's private memory: its committed private pages (Wine reports no PrivateUsage), the bytes
// in use in its heaps, and which TLS index and handle come next (each would grow with one leaked).
struct ProcessState {
  std::uint64_t committedBytes = 0;
  std::uint64_t heapBytes = 0;
  DWORD nextTlsIndex = 0;
  std::uintptr_t nextHandle = 0;
};

ProcessState Measure() {
  ProcessState state;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) state.committedBytes += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  HANDLE heaps[64];
  const DWORD heapCount = GetProcessHeaps(64, heaps);
  for (DWORD i = 0; i < heapCount && i < 64; ++i) {
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heaps[i]);
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) state.heapBytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  state.nextTlsIndex = TlsAlloc();
  TlsFree(state.nextTlsIndex);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state.nextHandle = reinterpret_cast<std::uintptr_t>(event);
  CloseHandle(event);
  return state;
}

// Load, create an instance, stream a second of stereo audio at 44100 Hz, free, unload.
void LoadStreamUnload(std::vector<float>& left, std::vector<float>& right) {
  veltrane::host::VeltraneModule module(VELTRANE_MODULE_PATH);
  CEffectInstance* instance = nullptr;
  ASSERT_EQ(module.Initialize(nullptr, nullptr, nullptr, &instance), 1);
  veltrane::test::TestHost host;
  module.SetStreamCallBack(veltrane::test::TestHost::Deliver, &host, instance);
  const StreamFormat format{1, 2, 44100};
  ASSERT_EQ(module.OpenStream(instance, &format), 0);
  for (std::size_t done = 0; done < left.size(); done += 512) {
    host.pointers = {left.data() + done, right.data() + done};
    host.frameCount = 512;
    StreamBuffer buffer{};
    module.ProcessStream(&buffer, instance);
  }
  module.CloseStream(instance);
  module.Free(instance);
}

TEST(ModuleUnload, TwoHundredCyclesOfLoadStreamUnloadLeaveLessThanAKilobyteEach) {
  std::vector<float> left = veltrane::test::Tones(44544);
  std::vector<float> right = left;
  // The process's own first-use growth (the loader, the heaps' first blocks) settles within a few.
  for (int i = 0; i < 10; ++i) LoadStreamUnload(left, right);
  const ProcessState before = Measure();
  constexpr int kCycles = 200;
  for (int i = 0; i < kCycles; ++i) LoadStreamUnload(left, right);
  const ProcessState after = Measure();
  const double committedPerCycle =
      (static_cast<double>(after.committedBytes) - before.committedBytes) / kCycles;
  const double heapPerCycle = (static_cast<double>(after.heapBytes) - before.heapBytes) / kCycles;
  RecordProperty("CommittedBytesPerCycle", std::to_string(committedPerCycle));
  RecordProperty("HeapBytesPerCycle", std::to_string(heapPerCycle));
  EXPECT_LT(committedPerCycle, 1024.0);
  EXPECT_LT(heapPerCycle, 1024.0);
  EXPECT_EQ(after.nextTlsIndex, before.nextTlsIndex);
  EXPECT_EQ(after.nextHandle, before.nextHandle);
}

}  // namespace
