// A file of more links is written over in place: once that has begun, the finished temporary file is
// the one whole copy of the output, which nothing may remove.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "AudioFixtures.h"
#include "PendingFile.h"
#include "TemporaryFiles.h"

namespace veltrane::host {
namespace {

using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TemporaryFolder;
using testing::WriteText;

const std::string kNewContent(300000, 'n');
constexpr rlim_t kWritesStopAt = 100000;  // bytes into a file: a third of the way

// in.wav, and out.wav a second link of it.
void LinkedOutput(const TemporaryFolder& folder) {
  WriteText(folder / "in.wav", std::string(1000, 'o'));
  ASSERT_EQ(link((folder / "in.wav").c_str(), (folder / "out.wav").c_str()), 0);
}

void WriteNewContent(const PendingFile& pending) {
  ASSERT_EQ(write(pending.descriptor(), kNewContent.data(), kNewContent.size()),
            static_cast<ssize_t>(kNewContent.size()));
}

// Writes past kWritesStopAt fail from now on: with EFBIG while SIGXFSZ is ignored, else by the signal.
void StopWritesPartWay() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = kWritesStopAt;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(PendingFilePosix, AFailureWhileWritingALinkedFileOverKeepsTheTemporaryFileAndSaysWhere) {
  TemporaryFolder folder;
  LinkedOutput(folder);
  std::string temporary, message;
  {
    PendingFile pending(folder / "out.wav");
    WriteNewContent(pending);
    temporary = pending.temporaryPath();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_IGN);
    StopWritesPartWay();
    try {
      pending.Commit();
    } catch (const std::runtime_error& error) {
      message = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_DFL);
  }
  EXPECT_THAT(message, HasSubstr(folder / "out.wav: cannot write: "));
  EXPECT_THAT(message, HasSubstr("its new content is complete in " + temporary));
  EXPECT_TRUE(ReadBytes(temporary) == kNewContent);
}

TEST(PendingFilePosix, ASignalWhileWritingALinkedFileOverLeavesTheTemporaryFileAndSaysWhere) {
  TemporaryFolder folder;
  LinkedOutput(folder);
  const std::string errors = folder / "errors";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int descriptor = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(descriptor, STDERR_FILENO);
    InstallTemporaryFileCleanup();
    try {
      PendingFile pending(folder / "out.wav");
      WriteNewContent(pending);
      StopWritesPartWay();
      pending.Commit();
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  std::string temporary;
  for (const std::string& name : folder.FileNames())
    if (name.find(".partial-") != std::string::npos) temporary = folder / name;
  ASSERT_FALSE(temporary.empty()) << ReadBytes(errors);
  EXPECT_TRUE(ReadBytes(temporary) == kNewContent);
  EXPECT_THAT(ReadBytes(errors), HasSubstr("its new content is complete in " + temporary + "\n"));
}

}  // namespace
}  // namespace veltrane::host
