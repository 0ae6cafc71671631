/*
 * Blocks SIGPIPE for the calling thread on construction; destruction drains it and restores the
 * saved mask, so both must run on one thread.
 */
#include "ui/BlockedSigpipe.h"

#include <pthread.h>

#include <ctime>

namespace {

sigset_t Sigpipe() noexcept {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

}  // namespace

BlockedSigpipe::BlockedSigpipe() noexcept {
  const sigset_t pipe = Sigpipe();
  pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
}

BlockedSigpipe::~BlockedSigpipe() {
  if (sigismember(&previous_, SIGPIPE) == 1) return;  // blocked before: whoever blocked it takes it
  const sigset_t pipe = Sigpipe();
  const timespec now = {0, 0};
  // The zero timeout only polls: the loop ends when none is pending.
  while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
