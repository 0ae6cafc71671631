#pragma once

#include <signal.h>

// While it lives, a write of this thread to a socket whose peer has closed it (an X server that
// dropped the connection) fails instead of raising SIGPIPE, whose handling is the process's, the
// host's: the signal is blocked on this thread alone, and one raised meanwhile is taken before the
// thread's mask is put back.
class BlockedSigpipe {
 public:
  BlockedSigpipe() noexcept;
  ~BlockedSigpipe();
  BlockedSigpipe(const BlockedSigpipe&) = delete;
  BlockedSigpipe& operator=(const BlockedSigpipe&) = delete;

 private:
  sigset_t previous_;
};
