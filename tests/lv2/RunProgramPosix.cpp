/*
 * Starts other programs with posix_spawnp, all with LV2_PATH pointing at the built bundle. One way
 * in waits for the program and returns its exit code and output; the other leaves it running, its
 * output discarded, until the owning object is destroyed. Both build their argument and
 * environment arrays through the same helper, which has to outlive the spawn call.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "RunProgram.h"

extern char** environ;

namespace veltrane::test {

namespace {

// The program's arguments and environment as posix_spawn takes them: the process's own, with LV2_PATH
// naming the folder of the built bundle.
class SpawnArguments {
 public:
  explicit SpawnArguments(const std::vector<std::string>& arguments)
      : copies_(arguments),
        lv2Path_("LV2_PATH=" + std::filesystem::path(VELTRANE_LV2_BUNDLE).parent_path().string()) {
    // The pointers go into copies_, which is not resized afterwards; argv needs writable char
    // pointers and a closing null.
    for (std::string& argument : copies_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (char** e = environ; *e != nullptr; ++e) {
      // An inherited LV2_PATH is dropped, so that the one added below is the only one.
      if (std::string_view(*e).starts_with("LV2_PATH=")) continue;
      env_.push_back(*e);
    }
    env_.push_back(lv2Path_.data());
    env_.push_back(nullptr);
  }

  int Spawn(pid_t& child, const posix_spawn_file_actions_t* actions) {
    return posix_spawnp(&child, argv_[0], actions, nullptr, argv_.data(), env_.data());
  }

 private:
  std::vector<std::string> copies_;
  std::string lv2Path_;
  std::vector<char*> argv_;
  std::vector<char*> env_;
};

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
  SpawnArguments spawn(arguments);
  // A file, unlike a pipe, cannot fill up and block the child while the parent sits in waitpid.
  std::FILE* capture = std::tmpfile();
  if (capture == nullptr) throw std::runtime_error("no temporary file");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fileno(capture), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(capture), 2);
  pid_t child = 0;
  const int spawned = spawn.Spawn(child, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult result;
  if (spawned == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A program ended by signal 15 gives 143, as in a shell. If the spawn failed, exitCode stays
    // -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The child wrote through the same file offset, which now stands at the end.
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) result.output += static_cast<char>(c);
  std::fclose(capture);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments) {
  SpawnArguments spawn(arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = spawn.Spawn(pid_, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments.at(0));
}

BackgroundProgram::~BackgroundProgram() {
  kill(pid_, SIGTERM);
  // Waiting reaps the child, so no zombie is left; it blocks until the program has ended.
  waitpid(pid_, nullptr, 0);
}

}  // namespace veltrane::test
