#pragma once

namespace veltrane::test {

// Every allocation path of the process (malloc and its relatives, operator new and delete) is
// replaced by AllocationCounting.cpp, which a test program compiles in; a thread's calls are counted
// from its StartCounting to its StopCounting. glibc without sanitizers only.
void StartCounting() noexcept;
void StopCounting() noexcept;
// The count over all threads so far, reset to 0.
long TakeCount() noexcept;

}  // namespace veltrane::test
