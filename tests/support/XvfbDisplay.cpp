/*
 * Runs a private Xvfb as a child process, reads the display number it picks from a pipe and puts
 * it in DISPLAY.
 */
#include "XvfbDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

extern char** environ;

namespace veltrane::test {

XvfbDisplay::XvfbDisplay() {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string fd = std::to_string(channel[1]);
  // -noreset: a server that resets as its last client goes refuses the next one meanwhile.
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this close the read below would never see the end of the pipe if Xvfb quit before
  // writing.
  close(channel[1]);
  std::string number;
  char c = 0;
  while (spawned == 0 && read(channel[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(channel[0]);
  if (spawned != 0 || number.empty()) {
    // A server that started but gave no number is stopped and reaped before the throw, since the
    // destructor will not run.
    if (spawned == 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  // The number 7 becomes ":7".
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace veltrane::test
