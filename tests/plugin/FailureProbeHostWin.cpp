// The child process of FailureHandlersWinTest: a host on msvcrt that prints what reaches it.
//   failure-probe-host module CONDITION SIGNAL [resume]: loads the probe module and makes CONDITION
//     arise inside it; prints each exception that reaches the process's last filter, and with
//     `resume` asks the system to continue after the first one; with `vectored-resume` a vectored
//     handler asks to continue instead.
//   failure-probe-host host-abort | host-raise: with its own SIGABRT and SIGINT handlers, loads the
//     product module and calls abort or raise(SIGINT) itself.
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <cstring>

namespace {

bool resume = false;
void* vectoredHandler = nullptr;

LONG WINAPI Report(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  printf("exception %08lX flags %lu arguments", record.ExceptionCode, record.ExceptionFlags);
  for (DWORD i = 0; i < record.NumberParameters; ++i)
    printf(" %lu", static_cast<unsigned long>(record.ExceptionInformation[i]));
  printf("\n");
  fflush(stdout);
  if (resume) {
    resume = false;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  ExitProcess(0);
}

LONG WINAPI ResumeFirst(EXCEPTION_POINTERS* pointers) {
  printf("vectored %08lX\n", pointers->ExceptionRecord->ExceptionCode);
  fflush(stdout);
  RemoveVectoredExceptionHandler(vectoredHandler);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void HostSignal(int signalNumber) {
  printf("host handler %d\n", signalNumber);
  fflush(stdout);
  if (signalNumber == SIGABRT) _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end as written, whoever writes them.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc >= 4 && std::strcmp(argv[1], "module") == 0) {
    resume = argc > 4 && std::strcmp(argv[4], "resume") == 0;
    HMODULE probe = LoadLibraryW(L"failure_probe.dll");
    auto provoke = reinterpret_cast<void (*)(const char*, int)>(
        reinterpret_cast<void*>(GetProcAddress(probe, "Provoke")));
    if (!provoke) return 2;
    SetUnhandledExceptionFilter(Report);
    if (argc > 4 && std::strcmp(argv[4], "vectored-resume") == 0)
      vectoredHandler = AddVectoredExceptionHandler(1, ResumeFirst);
    provoke(argv[2], atoi(argv[3]));
    printf("returned\n");
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "host-abort") == 0 || std::strcmp(argv[1], "host-raise") == 0)) {
    signal(SIGABRT, HostSignal);
    signal(SIGINT, HostSignal);
    if (!LoadLibraryW(L"veltrane.dll")) return 2;
    if (std::strcmp(argv[1], "host-abort") == 0) abort();
    raise(SIGINT);
    printf("raise returned\n");
    return 0;
  }
  return 2;
}
