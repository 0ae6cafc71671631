// The pipeline between a file's thread and its channel groups' threads stops everyone on a failure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "audio_files/ChunkPipeline.h"

namespace veltrane::host::testing {
namespace {

TEST(ChunkPipeline, AFailureOnOneThreadWakesTheOthersAndIsKept) {
  ChunkPipeline pipeline(2, 2, 64, 2);
  // Group 1 waits for input that never comes; group 0 fails.
  std::thread waiting([&] { EXPECT_THROW(pipeline.NextInput(1), PipelineAborted); });
  std::thread failing([&] { pipeline.Fail(std::make_exception_ptr(std::runtime_error("first"))); });
  failing.join();
  waiting.join();
  pipeline.Fail(std::make_exception_ptr(std::runtime_error("second")));
  EXPECT_THROW(pipeline.WaitForTurn(), PipelineAborted);
  try {
    pipeline.RethrowFailure();
    ADD_FAILURE() << "no failure kept";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "first");
  }
}

TEST(ChunkPipeline, OutputWaitsForEveryGroupAndInputForEveryReader) {
  ChunkPipeline pipeline(2, 2, 64, 1);
  ASSERT_EQ(pipeline.WaitForTurn(), ChunkPipeline::Turn::ReadInput);
  pipeline.InputToFill();
  pipeline.InputFilled(10, true);
  EXPECT_EQ(pipeline.NextInput(0).frames, 10u);
  pipeline.InputDone(0);
  pipeline.OutputToFill(0);
  pipeline.OutputFilled(0, 10, true);
  // One group has not read its input nor filled its output: nothing for the file thread to do but wait.
  std::thread late([&] {
    EXPECT_EQ(pipeline.NextInput(1).frames, 10u);
    pipeline.InputDone(1);
    pipeline.OutputToFill(1);
    pipeline.OutputFilled(1, 10, true);
  });
  EXPECT_EQ(pipeline.WaitForTurn(), ChunkPipeline::Turn::WriteOutput);
  EXPECT_EQ(pipeline.OutputToWrite().frames, 10u);
  EXPECT_TRUE(pipeline.OutputToWrite().last);
  pipeline.OutputWritten();
  late.join();
  EXPECT_EQ(pipeline.WaitForTurn(), ChunkPipeline::Turn::Done);
}

}  // namespace
}  // namespace veltrane::host::testing
