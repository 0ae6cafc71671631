#include <pthread.h>
#include <windows.h>

// The module's pthread_once, in place of winpthread's (the module links with -Wl,--wrap=pthread_once).
// The C++ runtime calls it on the loading thread as soon as the DLL registers its unwind tables, and
// winpthread's gives that thread a thread record of its own for the call: a TLS index, two handles and
// some memory that nothing releases when the DLL is unloaded. Windows' one-time initialisation needs
// none of them.

namespace {

BOOL CALLBACK RunOnce(PINIT_ONCE, PVOID routine, PVOID*) {
  reinterpret_cast<void (*)()>(routine)();
  return TRUE;
}

}  // namespace

extern "C" int __wrap_pthread_once(pthread_once_t* once, void (*routine)()) {
  static_assert(sizeof(pthread_once_t) == sizeof(INIT_ONCE), "PTHREAD_ONCE_INIT is INIT_ONCE_STATIC_INIT");
  InitOnceExecuteOnce(reinterpret_cast<PINIT_ONCE>(once), RunOnce, reinterpret_cast<PVOID>(routine), nullptr);
  return 0;
}
