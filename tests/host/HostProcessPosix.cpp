/*
 * Runs the host as a child process and gathers its exit code and output through two temporary
 * files. The constructor starts it, Running polls it without blocking, and Wait repeats that until
 * the deadline, kills a host still alive, then reads and deletes the files. Wait clears the pid,
 * so the destructor does not collect the same child again.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "AudioFixtures.h"
#include "HostChildPosix.h"
#include "HostProcess.h"

namespace veltrane::host::testing {

// The host writes its standard output and error into files of the test's, read once it has ended.
struct HostProcess::Child {
  pid_t pid = -1;
  std::filesystem::path output;
  std::filesystem::path errors;
  mutable int status = -1;  // from waitpid, once it has ended
};

HostProcess::HostProcess(const std::vector<std::string>& arguments) : child_(std::make_unique<Child>()) {
  static int started = 0;
  // The process id separates test programs running at once, the counter the hosts within one.
  const std::string name = std::to_string(getpid()) + "-" + std::to_string(++started);
  child_->output = std::filesystem::temp_directory_path() / ("host-process-out-" + name);
  child_->errors = std::filesystem::temp_directory_path() / ("host-process-err-" + name);
  child_->pid = StartHost(arguments, child_->output.string(), child_->errors.string());
}

HostProcess::~HostProcess() {
  if (child_->pid > 0) Wait(0);
}

bool HostProcess::Running() const {
  // waitpid reports an ended child only once, so the kept status answers later calls.
  if (child_->status >= 0) return false;
  int status = 0;
  if (waitpid(child_->pid, &status, WNOHANG) != child_->pid) return true;
  child_->status = status;
  return false;
}

HostResult HostProcess::Wait(unsigned timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  HostResult result;
  if (Running()) {
    kill(child_->pid, SIGKILL);
    waitpid(child_->pid, nullptr, 0);
  } else {
    // A host ended by signal 11 gives 128 + 11 = 139, as in a shell.
    result.exitCode =
        WIFEXITED(child_->status) ? WEXITSTATUS(child_->status) : 128 + WTERMSIG(child_->status);
  }
  child_->pid = -1;
  result.output = ReadBytes(child_->output);
  result.errors = ReadBytes(child_->errors);
  std::filesystem::remove(child_->output);
  std::filesystem::remove(child_->errors);
  return result;
}

}  // namespace veltrane::host::testing
