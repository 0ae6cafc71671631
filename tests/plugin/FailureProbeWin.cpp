// A module of the product's start-up objects (the application object, the failure handlers, the
// module's own runtime state) with one export that makes each fatal condition arise inside it.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <exception>

// While Base is constructed its own table is in place, whose entry for Pure is the runtime's
// pure-call function. Classes the compiler cannot see all of, and a call through a pointer it cannot
// see through, so the call is made.
namespace probe {

struct Base {
  Base() { callPure(this); }
  virtual ~Base() = default;
  virtual void Pure() = 0;
  static void (*volatile callPure)(Base*);
};

void (*volatile Base::callPure)(Base*) = [](Base* base) { base->Pure(); };

struct Derived : Base {
  void Pure() override {}
};

}  // namespace probe

extern "C" __declspec(dllexport) void Provoke(const char* condition, int signalNumber) {
  if (std::strcmp(condition, "abort") == 0) abort();
  if (std::strcmp(condition, "raise") == 0) raise(signalNumber);
  if (std::strcmp(condition, "terminate") == 0) std::terminate();
  if (std::strcmp(condition, "pure-call") == 0) probe::Derived{};
  if (std::strcmp(condition, "invalid-stream") == 0) {
    FILE* volatile nowhere = nullptr;
    fputs("lost", nowhere);
  }
  if (std::strcmp(condition, "invalid-signal") == 0) signal(signalNumber, SIG_IGN);
}
