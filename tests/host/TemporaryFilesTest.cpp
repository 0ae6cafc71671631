// The table of temporary files that the signal and console handlers empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "AudioFixtures.h"
#include "PendingFile.h"
#include "TemporaryFiles.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testing::TemporaryFolder;

TEST(TemporaryFiles, TheHandlersWorkRemovesFilesBeingWritten) {
  TemporaryFolder folder;
  std::vector<std::unique_ptr<AudioWriter>> writers;
  const std::vector<float> block(4096, 0.5f);
  const float* channels[] = {block.data()};
  for (const char* name : {"a.wav", "b.aiff", "c.w64"}) {
    writers.push_back(std::make_unique<AudioWriter>(folder / name, 1, 44100, OutputFormat{}));
    writers.back()->Write(channels, block.size());
  }
  ASSERT_THAT(folder.FileNames(), SizeIs(3));
  // As a signal finds them: open, part written. On Windows they are open with FILE_SHARE_DELETE.
  RemoveListedTemporaryFiles();
  EXPECT_THAT(folder.FileNames(), IsEmpty());
  writers.clear();
  EXPECT_THAT(folder.FileNames(), IsEmpty());
}

TEST(TemporaryFiles, TheTableIsBoundedAndAnEndedEntryFreesItsSlot) {
  std::vector<std::unique_ptr<TemporaryFileEntry>> entries;
  try {
    while (entries.size() <= kMaxTemporaryFiles)
      entries.push_back(
          std::make_unique<TemporaryFileEntry>("out.wav.partial-" + std::to_string(entries.size())));
    FAIL() << "more than kMaxTemporaryFiles entries";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("outputs are written at once"));
  }
  ASSERT_FALSE(entries.empty());
  entries.pop_back();
  EXPECT_NO_THROW(entries.push_back(std::make_unique<TemporaryFileEntry>("again.wav.partial-0")));
  EXPECT_THROW(TemporaryFileEntry("one.wav.partial-more"), std::runtime_error);
}

TEST(PendingFile, AnEmptyNameIsRefusedAtOnce) {
  try {
    PendingFile pending("");
    FAIL() << "an empty name was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the output file's name is empty");
  }
}

}  // namespace
}  // namespace veltrane::host
