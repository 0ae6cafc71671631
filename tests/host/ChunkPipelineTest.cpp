// The pipeline between a file's thread and its streams' threads: who waits for whom, and a failure
// stops everyone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "ChunkPipeline.h"

namespace veltrane::host::testing {
namespace {

TEST(ChunkPipeline, AFailureOnOneThreadWakesTheOthersAndIsKept) {
  ChunkPipeline pipeline(2, 2, 64, 2);
  // One stream waits for input that never comes, the writer for output; another stream fails.
  std::thread waiting([&] { EXPECT_THROW(pipeline.Input(0), PipelineAborted); });
  std::thread writing([&] { EXPECT_THROW(pipeline.OutputToWrite(), PipelineAborted); });
  std::thread failing([&] { pipeline.Fail(std::make_exception_ptr(std::runtime_error("first"))); });
  failing.join();
  waiting.join();
  writing.join();
  pipeline.Fail(std::make_exception_ptr(std::runtime_error("second")));
  EXPECT_THROW(pipeline.InputToFill(), PipelineAborted);
  try {
    pipeline.RethrowFailure();
    ADD_FAILURE() << "no failure kept";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "first");
  }
}

TEST(ChunkPipeline, OutputWaitsForEveryGroupAndInputForEveryReader) {
  ChunkPipeline pipeline(2, 2, 64, 1);
  pipeline.InputToFill();
  pipeline.InputFilled(10, true, 2);
  EXPECT_EQ(pipeline.Input(0)->frames, 10u);
  pipeline.InputDone(0);
  pipeline.OutputToFill(0);
  pipeline.OutputFilled(0, 10, true);
  // One group has not read its input nor filled its output: nothing for the writer to do but wait.
  std::thread late([&] {
    EXPECT_EQ(pipeline.Input(0)->frames, 10u);
    pipeline.InputDone(0);
    pipeline.OutputToFill(0);
    pipeline.OutputFilled(0, 10, true);
  });
  const Chunk* out = pipeline.OutputToWrite();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->frames, 10u);
  EXPECT_TRUE(out->last);
  pipeline.OutputWritten();
  late.join();
  EXPECT_EQ(pipeline.OutputToWrite(), nullptr);
  EXPECT_EQ(pipeline.Input(1), nullptr);  // past the end of the input
}

TEST(ChunkPipeline, AnInputSlotIsFreeOnceItsReadersAreDoneAndOutputsAreWrittenInOrder) {
  ChunkPipeline pipeline(1, 1, 8, 2);
  // Chunk 0 has two readers (two stretches), chunk 1 one; the third chunk needs chunk 0's slot.
  pipeline.InputToFill();
  pipeline.InputFilled(8, false, 2);
  pipeline.InputToFill();
  pipeline.InputFilled(8, false, 1);
  pipeline.Input(0);
  pipeline.InputDone(0);
  std::thread second([&] {
    pipeline.Input(0);
    pipeline.Input(1);
    pipeline.InputDone(1);
    // The later stretch fills its output first; it is written after the earlier one's.
    pipeline.OutputToFill(1);
    pipeline.OutputFilled(1, 3, true);
    pipeline.InputDone(0);
  });
  Chunk& third = pipeline.InputToFill();
  pipeline.InputFilled(0, true, 0);
  EXPECT_EQ(&third, pipeline.Input(2));
  second.join();
  pipeline.OutputToFill(0);
  pipeline.OutputFilled(0, 8, false);
  EXPECT_EQ(pipeline.OutputToWrite()->frames, 8u);
  pipeline.OutputWritten();
  EXPECT_EQ(pipeline.OutputToWrite()->frames, 3u);
  pipeline.OutputWritten();
  EXPECT_EQ(pipeline.OutputToWrite(), nullptr);
}

}  // namespace
}  // namespace veltrane::host::testing
