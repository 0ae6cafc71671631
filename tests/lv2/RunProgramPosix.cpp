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

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> copies(arguments);
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string lv2Path = "LV2_PATH=" + std::filesystem::path(VELTRANE_LV2_BUNDLE).parent_path().string();
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).starts_with("LV2_PATH=")) continue;
    env.push_back(*e);
  }
  env.push_back(lv2Path.data());
  env.push_back(nullptr);

  std::FILE* capture = std::tmpfile();
  if (capture == nullptr) throw std::runtime_error("no temporary file");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fileno(capture), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(capture), 2);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult result;
  if (spawned == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) result.output += static_cast<char>(c);
  std::fclose(capture);
  return result;
}

}  // namespace veltrane::test
