/*
 * Starts veltrane-host from the running test program's own directory, with its standard output and
 * error sent to files. StartHost returns as soon as the child is forked, and its caller must wait
 * for that child. RunHost does so, then reads both files into the result and deletes them. With
 * files instead of pipes, a child that prints a lot cannot block while the parent waits.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "HostChildPosix.h"
#include "RunHost.h"

namespace veltrane::host::testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

pid_t StartHost(const std::vector<std::string>& arguments, const std::string& outputFile,
                const std::string& errorFile, const std::vector<std::string>& environment, int user) {
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "veltrane-host";
  std::vector<char*> argv;
  std::string programText = program.string();
  argv.push_back(programText.data());
  // execv wants writable, null-terminated strings, so argv points into these copies, which must
  // not change afterwards.
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings(environment);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer instead of copying, so settings has to last until execv.
    for (std::string& setting : settings) putenv(setting.data());
    // Groups and group id go first, because after setuid the process may no longer change them.
    if (user >= 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffers inherited from the
    // test program.
    _exit(127);
  }
  return child;
}

HostResult RunHost(const std::vector<std::string>& arguments) {
  // The process id keeps test programs running side by side from sharing files.
  const std::filesystem::path outPath =
      std::filesystem::temp_directory_path() / ("host-out-" + std::to_string(getpid()));
  const std::filesystem::path errPath =
      std::filesystem::temp_directory_path() / ("host-err-" + std::to_string(getpid()));
  const pid_t child = StartHost(arguments, outPath.string(), errPath.string());
  int status = 0;
  waitpid(child, &status, 0);
  HostResult result;
  // Death by a signal is reported as a shell does: signal 9 gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadAll(outPath);
  result.errors = ReadAll(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace veltrane::host::testing
