// The built veltrane-host's outputs where POSIX has more than files: symbolic links, FIFOs and
// devices, permissions and owners, and signals.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "HostChildPosix.h"
#include "RunHost.h"

namespace veltrane::host::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr int kRate = 44100;

void WriteInput(const std::string& path, std::size_t frames = kRate / 4) {
  Audio audio;
  audio.channels = {Tone(440.0, kRate, frames), Tone(3000.0, kRate, frames)};
  WriteAudio(path, audio);
}

// Reads a FIFO on a thread of its own, to its end or `limit` bytes. Its descriptor is open before
// the host starts and never waits for a writer, so that a host which never writes into the FIFO (one
// that renames a file over it) fails the test rather than hanging it.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path, std::size_t limit = std::string::npos)
      : fifo_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
        thread_([this, limit] { Read(limit); }) {}

  // Once the host has ended: what it wrote.
  std::string Join() {
    hostEnded_ = true;
    thread_.join();
    return received_;
  }

 private:
  void Read(std::size_t limit) {
    char buffer[65536];
    while (received_.size() < limit) {
      pollfd ready{fifo_, POLLIN, 0};
      poll(&ready, 1, 10);
      const bool ended = hostEnded_;
      const ssize_t got = read(fifo_, buffer, std::min(sizeof buffer, limit - received_.size()));
      if (got > 0) {
        received_.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 && ended) {
        break;  // no writer, and none to come
      }
    }
    close(fifo_);
  }

  int fifo_;
  std::atomic<bool> hostEnded_ = false;
  std::string received_;
  std::thread thread_;
};

// The host run to its end with `environment` added; its wait status.
int RunHostWith(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const TemporaryFolder& logs, int user = -1) {
  const pid_t child = StartHost(arguments, logs / "stdout", logs / "stderr", environment, user);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// A file system of `bytes` at folder/disk, mounted in a mount namespace of this test's own (ctest runs
// each test as a process of its own), so that nothing outside sees it. Needs the right to mount.
class SmallDisk {
 public:
  SmallDisk(const TemporaryFolder& folder, std::size_t bytes) : path_(folder / "disk") {
    std::filesystem::create_directory(path_);
    mounted_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount(path_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// `process in.wav in2.wav`, in2.wav a second link of in.wav: the output goes into the input itself.
// The 16-bit input of about 1 MiB gives a float output of twice that, which fits beside it, but not
// in its place as well: the host refuses before writing over the input rather than leave it cut.
TEST(HostOutputFilesPosix, ALinkedFileIsNotWrittenOverWithoutTheRoomItGrowsBy) {
  TemporaryFolder folder;
  const std::size_t frames = 6 * kRate;
  SmallDisk disk(folder, 2 * frames * 2 + 2 * frames * 4 + (1 << 19));
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  Audio audio;
  audio.channels = {Tone(440.0, kRate, frames), Tone(3000.0, kRate, frames)};
  WriteAudio(disk / "in.wav", audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(link((disk / "in.wav").c_str(), (disk / "in2.wav").c_str()), 0);
  const std::string before = ReadBytes(disk / "in.wav");

  const HostResult result = RunHost({"process", disk / "in.wav", disk / "in2.wav"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.errors, HasSubstr("in2.wav: cannot write: the disk is full"));
  EXPECT_TRUE(ReadBytes(disk / "in.wav") == before) << "the input was written over";
  struct stat status {};
  ASSERT_EQ(stat((disk / "in.wav").c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 2u);
  for (const auto& entry : std::filesystem::directory_iterator(disk / ""))
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
}

// A file the user may not write, in a folder the user may, is refused as a shell's redirection
// refuses it (root may write any file, so the host runs as another user there).
TEST(HostOutputFilesPosix, AReadOnlyOutputFileIsRefused) {
  TemporaryFolder folder;
  const int user = geteuid() == 0 ? 65534 : -1;
  ASSERT_EQ(chmod((folder / "").c_str(), 0777), 0);
  WriteInput(folder / "in.wav");
  WriteText(folder / "out.wav", "old");
  ASSERT_EQ(chmod((folder / "out.wav").c_str(), 0444), 0);
  if (user >= 0) {
    ASSERT_EQ(chown((folder / "out.wav").c_str(), user, user), 0);
  }
  const int status = RunHostWith({"process", folder / "in.wav", folder / "out.wav"}, {}, folder, user);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_THAT(ReadBytes(folder / "stderr"), HasSubstr("out.wav: cannot write: permission denied"));
  EXPECT_EQ(ReadBytes(folder / "out.wav"), "old");

  // A file the user may write, in a folder the user may not: the folder is at fault.
  std::filesystem::create_directory(folder / "shut");
  WriteText(folder / "shut/out.wav", "old");
  if (user >= 0) {
    ASSERT_EQ(chown((folder / "shut/out.wav").c_str(), user, user), 0);
  }
  ASSERT_EQ(chmod((folder / "shut").c_str(), 0555), 0);
  RunHostWith({"process", folder / "in.wav", folder / "shut/out.wav"}, {}, folder, user);
  EXPECT_THAT(ReadBytes(folder / "stderr"),
              HasSubstr("shut/out.wav: cannot write: permission denied (making its temporary file in its "
                        "folder " +
                        folder / "shut)"));
  chmod((folder / "shut").c_str(), 0755);
}

// Any name the file system takes works, though the temporary file's suffix makes it longer, and a
// pipe reached through /dev/stdout or /dev/fd/N (links that read "pipe:[N]") takes the file's bytes.
TEST(HostOutputFilesPosix, EveryLegalNameAndAPipeBehindDevStdoutTakeTheOutput) {
  TemporaryFolder folder;
  WriteInput(folder / "in.wav");
  Process(folder / "in.wav", folder / "expected.wav");
  const std::string expected = ReadBytes(folder / "expected.wav");
  for (const std::size_t length : {239u, 247u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".wav";
    Process(folder / "in.wav", folder / name);
    EXPECT_TRUE(ReadBytes(folder / name) == expected) << length;
  }
  const std::string host =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "veltrane-host").string();
  for (const char* output : {"/dev/stdout", "/dev/fd/3"}) {
    const std::string command = "'" + host + "' process '" + folder / "in.wav" + "' " + output +
                                " --format wav 3>&1 2>'" + folder / "errors" + "' | cat >'" +
                                folder / "piped" + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << output << ": " << ReadBytes(folder / "errors");
    EXPECT_TRUE(ReadBytes(folder / "piped") == expected) << output << ": " << ReadBytes(folder / "errors");
    EXPECT_THAT(ReadBytes(folder / "errors"), HasSubstr(std::string(output) + ": 11025 frames"));
  }
  // A TMPDIR that names no folder, where a device's temporary file goes, is said in the host's words.
  const int status = RunHostWith({"process", folder / "in.wav", "/dev/null", "--format", "wav"},
                                 {"TMPDIR=" + folder / "none"}, folder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_THAT(ReadBytes(folder / "stderr"),
              HasSubstr("/dev/null: cannot write: no temporary folder to make it in"));
}

TEST(HostOutputFilesPosix, ASymbolicLinkIsWrittenThroughAndStays) {
  TemporaryFolder folder;
  WriteInput(folder / "in.wav");
  Process(folder / "in.wav", folder / "expected.wav");
  const std::string expected = ReadBytes(folder / "expected.wav");
  std::filesystem::create_directories(folder / "takes");
  std::filesystem::create_directories(folder / "links");
  WriteText(folder / "takes/old.wav", "old");
  std::filesystem::create_symlink("../takes/old.wav", folder / "links/to-old.wav");
  std::filesystem::create_symlink("to-old.wav", folder / "links/chain.wav");
  std::filesystem::create_symlink("../takes/new.wav", folder / "links/dangling.wav");

  for (const char* link : {"links/to-old.wav", "links/chain.wav", "links/dangling.wav"}) {
    Process(folder / "in.wav", folder / link);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << link;
    EXPECT_TRUE(ReadBytes(folder / link) == expected) << link;
  }
  EXPECT_TRUE(ReadBytes(folder / "takes/old.wav") == expected);
  EXPECT_TRUE(ReadBytes(folder / "takes/new.wav") == expected);
  EXPECT_THAT(folder.FileNames(), UnorderedElementsAre("in.wav", "expected.wav", "takes", "links"));
}

TEST(HostOutputFilesPosix, AFifoOrADeviceReceivesTheFinishedFile) {
  TemporaryFolder folder;
  TemporaryFolder temporary;
  WriteInput(folder / "in.wav");
  Process(folder / "in.wav", folder / "expected.wav");
  const std::string tmpdir = "TMPDIR=" + (temporary / "");

  // libsndfile cannot write a WAV into a pipe, which it cannot seek back in.
  ASSERT_EQ(mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
  FifoReader reader(folder / "pipe.wav");
  const int status = RunHostWith({"process", folder / "in.wav", folder / "pipe.wav"}, {tmpdir}, temporary);
  EXPECT_TRUE(reader.Join() == ReadBytes(folder / "expected.wav"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(temporary / "stderr");

  std::filesystem::create_symlink("/dev/null", folder / "null.wav");
  EXPECT_EQ(RunHostWith({"process", folder / "in.wav", folder / "null.wav"}, {tmpdir}, temporary), 0)
      << ReadBytes(temporary / "stderr");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_THAT(temporary.FileNames(), UnorderedElementsAre("stdout", "stderr"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.wav"));
}

TEST(HostOutputFilesPosix, ASocketIsRefusedBeforeAnyWork) {
  // Block devices are refused the same way; no test here opens one, lest a mistake write into it.
  TemporaryFolder folder;
  WriteInput(folder / "in.wav");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder / "socket.wav";
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const HostResult result = RunHost({"process", folder / "in.wav", path});
  close(listener);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.errors, HasSubstr("socket.wav: cannot write: is a socket"));
  EXPECT_THAT(folder.FileNames(), UnorderedElementsAre("in.wav", "socket.wav"));
}

TEST(HostOutputFilesPosix, AReplacedFileKeepsItsModeAndOwnerAndANewOneFollowsTheUmask) {
  TemporaryFolder folder;
  WriteInput(folder / "in.wav");
  WriteText(folder / "out.wav", "old");
  ASSERT_EQ(chmod((folder / "out.wav").c_str(), 0640), 0);
  ASSERT_EQ(chmod((folder / "in.wav").c_str(), 0604), 0);
  struct stat before {};
  ASSERT_EQ(stat((folder / "out.wav").c_str(), &before), 0);
  // Only root can give a file away; as anyone else the owner is ours already.
  const uid_t owner = geteuid() == 0 ? 65534 : before.st_uid;
  const gid_t group = geteuid() == 0 ? 65534 : before.st_gid;
  ASSERT_EQ(chown((folder / "out.wav").c_str(), owner, group), 0);

  Process(folder / "in.wav", folder / "out.wav");
  Process(folder / "in.wav", folder / "in.wav");
  const mode_t umaskBefore = umask(027);
  Process(folder / "out.wav", folder / "new.wav");
  umask(umaskBefore);

  struct stat out {};
  struct stat in {};
  struct stat created {};
  ASSERT_EQ(stat((folder / "out.wav").c_str(), &out), 0);
  ASSERT_EQ(stat((folder / "in.wav").c_str(), &in), 0);
  ASSERT_EQ(stat((folder / "new.wav").c_str(), &created), 0);
  EXPECT_EQ(out.st_mode & 07777, 0640u);
  EXPECT_EQ(out.st_uid, owner);
  EXPECT_EQ(out.st_gid, group);
  EXPECT_GT(out.st_size, 3);
  EXPECT_EQ(in.st_mode & 07777, 0604u);
  EXPECT_EQ(created.st_mode & 07777, 0640u) << "0666 less the umask, as a shell's redirection";
}

// A host processing 40 s of 8 channels at 96 kHz, stopped by `signal` once its temporary file shows in
// `watched`: no file stays behind, and the status says the signal ended it.
void ExpectSignalCleansUp(int signal, const std::string& in, const std::string& out,
                          const TemporaryFolder& watched, const std::vector<std::string>& environment) {
  TemporaryFolder logs;
  const pid_t child = StartHost({"process", in, out}, logs / "stdout", logs / "stderr", environment);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto pending = [&] {
    for (const std::string& name : watched.FileNames()) {
      if (name.find(".partial-") != std::string::npos) return true;
    }
    return false;
  };
  while (!pending() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(pending()) << "no temporary file showed; " << ReadBytes(logs / "stderr");
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
  EXPECT_EQ(WTERMSIG(status), signal);
  for (const std::string& name : watched.FileNames()) {
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << name << " after signal " << signal;
  }
}

TEST(HostOutputFilesPosix, ASignalRemovesTheTemporaryFileAndEndsTheHostWithIt) {
  TemporaryFolder folder;
  Audio audio;
  audio.sampleRate = 96000;
  audio.channels.assign(8, std::vector<float>(40 * 96000, 0.0f));
  WriteAudio(folder / "long.wav", audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ExpectSignalCleansUp(signal, folder / "long.wav", folder / "out.wav", folder, {});
    EXPECT_THAT(folder.FileNames(), ElementsAre("long.wav"));
  }
  // A FIFO's temporary file lies in the temporary folder.
  TemporaryFolder temporary;
  ASSERT_EQ(mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
  ExpectSignalCleansUp(SIGTERM, folder / "long.wav", folder / "pipe.wav", temporary,
                       {"TMPDIR=" + (temporary / "")});
  EXPECT_THAT(temporary.FileNames(), IsEmpty());
}

TEST(HostOutputFilesPosix, AFifoWhoseReaderLeavesEndsTheHostBySigpipe) {
  TemporaryFolder folder;
  TemporaryFolder temporary;
  // Far more than a pipe holds, so that the host is still writing when the reader has gone.
  WriteInput(folder / "in.wav", kRate);
  ASSERT_EQ(mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
  FifoReader reader(folder / "pipe.wav", 16);
  const int status = RunHostWith({"process", folder / "in.wav", folder / "pipe.wav"},
                                 {"TMPDIR=" + (temporary / "")}, folder);
  EXPECT_EQ(reader.Join().size(), 16u);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
  EXPECT_THAT(temporary.FileNames(), IsEmpty());
}

}  // namespace
}  // namespace veltrane::host::testing
