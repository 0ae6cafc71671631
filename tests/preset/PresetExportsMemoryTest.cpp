// The creating exports when memory runs out at any allocation: either a whole instance and 1, or no
// instance (null) and 0, and nothing leaks. This program's operator new fails on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#include "veltrane/veltrane.h"
#include "veltrane/xml_tree.h"

namespace {

int allocationsBeforeFailure = -1;  // -1: never fail

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsBeforeFailure == 0) throw std::bad_alloc();
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// This operator new is malloc, so free is its match; GCC cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

// Runs create with the n-th allocation failing, for every n until one run succeeds.
void FailEachAllocationIn(const std::function<std::int32_t(CEffectInstance**)>& create) {
  int failures = 0;
  for (int n = 0; n < 10000; ++n) {
    auto* out = reinterpret_cast<CEffectInstance*>(std::uintptr_t{16});
    allocationsBeforeFailure = n;
    const std::int32_t result = create(&out);
    const bool ran = allocationsBeforeFailure != 0;
    allocationsBeforeFailure = -1;
    if (result == 1) {
      ASSERT_NE(out, nullptr);
      Free(out);
      if (ran) break;
      continue;
    }
    EXPECT_EQ(result, 0) << n;
    EXPECT_EQ(out, nullptr) << n;
    ++failures;
  }
  EXPECT_GT(failures, 0);
}

TEST(PresetExportsMemory, ACreationThatRunsOutOfMemoryHandsOutNoInstance) {
  enXml* root = enXml::New();
  const std::uint8_t points[48] = {};
  root->WriteInt(VELTRANE_U16("SIZE_LSS_PointArray"), 48);
  root->WriteHex(VELTRANE_U16("DATA_LSS_PointArray"), points, 48);
  FailEachAllocationIn([](CEffectInstance** out) { return Initialize(nullptr, nullptr, nullptr, out); });
  FailEachAllocationIn([root](CEffectInstance** out) { return InitializeXml(root, out); });
  FailEachAllocationIn([](CEffectInstance** out) {
    *out = nullptr;
    return LoadPreset(nullptr, nullptr, nullptr, out);
  });
  CEffectInstance* source = nullptr;
  ASSERT_EQ(InitializeXml(root, &source), 1);
  FailEachAllocationIn([source](CEffectInstance** out) { return CopySettings(out, source); });
  Free(source);
  root->tree.Delete();
}

}  // namespace
