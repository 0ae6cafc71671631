// The table of temporary files that the signal and console handlers empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "output_files/OutputTarget.h"
#include "output_files/PendingFile.h"
#include "output_files/TemporaryFiles.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::TemporaryFolder;

TEST(TemporaryFiles, TheHandlersWorkRemovesFilesBeingWritten) {
  TemporaryFolder folder;
  std::vector<std::unique_ptr<TemporaryFileEntry>> entries;
  std::vector<int> descriptors;
  for (const char* name : {"a.wav.partial-1", "b.wav.partial-2"}) {
    entries.push_back(std::make_unique<TemporaryFileEntry>(folder / name));
    descriptors.push_back(CreateTemporaryFile(folder / name, false));
    ASSERT_EQ(write(descriptors.back(), "RIFF", 4), 4);
  }
  // As a signal finds them: open and being written. POSIX removes them at once; Windows, where they
  // are open with FILE_SHARE_DELETE, once their last handle closes, as the end of the program does.
  RemoveListedTemporaryFiles();
  for (const int descriptor : descriptors) close(descriptor);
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
