// A module of the product's start-up objects (the application object, the failure handlers, the
// module's own runtime state) with one export that makes each fatal condition arise inside it.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <exception>

namespace {

// While Base is constructed its own table is in place, whose entry for Pure is the runtime's
// pure-call function; the call goes through a pointer the compiler cannot see through.
struct Base {
  Base() {
    Base* volatile self = this;
    self->Pure();
  }
  virtual ~Base() = default;
  virtual void Pure() = 0;
};

struct Derived : Base {
  void Pure() override {}
};

}  // namespace

extern "C" __declspec(dllexport) void Provoke(const char* condition, int signalNumber) {
  if (std::strcmp(condition, "abort") == 0) abort();
  if (std::strcmp(condition, "raise") == 0) raise(signalNumber);
  if (std::strcmp(condition, "terminate") == 0) std::terminate();
  if (std::strcmp(condition, "pure-call") == 0) Derived{};
  if (std::strcmp(condition, "invalid-stream") == 0) {
    FILE* volatile nowhere = nullptr;
    fputs("lost", nowhere);
  }
  if (std::strcmp(condition, "invalid-signal") == 0) signal(signalNumber, SIG_IGN);
}
