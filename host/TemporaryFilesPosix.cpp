#include <signal.h>
#include <unistd.h>

#include "TemporaryFiles.h"

namespace veltrane::host {

namespace {

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};

void OnEndingSignal(int signal) {
  RemoveListedTemporaryFiles();
  // Die of the signal itself, so that the parent sees what ended the program: raised while blocked in
  // here, it is delivered with its default action as the handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

}  // namespace

void RemoveTemporaryFileNow(const char* path) noexcept { unlink(path); }

void WriteNoteNow(const char* note, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t wrote = write(STDERR_FILENO, note, size);
    if (wrote <= 0) return;  // nowhere to say it: the file stays all the same
    note += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

void InstallTemporaryFileCleanup() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // nohup and background jobs keep theirs
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace veltrane::host
