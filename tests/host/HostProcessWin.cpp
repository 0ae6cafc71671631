/*
 * Runs the host with its output and errors going into two pipes, each drained by a thread into a
 * string of Child. The constructor builds the command line, starts the process and then the
 * readers. Wait ends a host that overruns, joins the readers and only then takes the strings and
 * closes the process handle. It also clears that handle, so the destructor does not wait a second
 * time.
 */
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "HostProcess.h"
#include "platform/Utf16.h"

namespace veltrane::host::testing {

namespace {

// Quotes one argument the way the C runtime's command-line parser splits it again.
std::wstring Quote(const std::wstring& argument) {
  // An empty argument needs quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote. For a\"b one is pending at the quote, so 1 * 2
    // + 1 = 3 are written before it; in C:\x the single one stays as it is.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Those at the end stand before the closing quote, so they are doubled to keep it from being
  // escaped.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Reads until the host has ended and its pipe is empty. Not until the pipe's end: a process the host
// started (Wine's desktop) may hold the writing end open for longer.
void ReadPipe(HANDLE pipe, HANDLE process, std::string& text) {
  char chunk[4096];
  for (bool ended = false;;) {
    DWORD available = 0;
    // Peeking does not block on an empty pipe, as ReadFile would, and it fails once the writing
    // ends are closed and nothing is left.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available > 0) {
      DWORD got = 0;
      if (!ReadFile(pipe, chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr)) break;
      text.append(chunk, got);
    } else if (ended) {
      break;
    } else {
      // Also serves as the pause between peeks. Once the host has ended the loop peeks again, so
      // its last bytes are still read.
      ended = WaitForSingleObject(process, 10) == WAIT_OBJECT_0;
    }
  }
  CloseHandle(pipe);
}

std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  return folder + L"veltrane-host.exe";
}

}  // namespace

struct HostProcess::Child {
  HANDLE process = nullptr;
  std::thread outReader;
  std::thread errReader;
  std::string output;
  std::string errors;
};

HostProcess::HostProcess(const std::vector<std::string>& arguments) : child_(std::make_unique<Child>()) {
  const std::wstring program = ProgramPath();
  std::wstring commandLine = Quote(program);
  for (const std::string& argument : arguments) commandLine += L" " + Quote(ToUtf16(argument));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  // The reading ends stay out of the child, which inherits every inheritable handle.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, so it gets the string's own buffer.
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("CreateProcess failed with error " + std::to_string(GetLastError()));
  }
  CloseHandle(process.hThread);
  child_->process = process.hProcess;
  // Both pipes drained as the host writes, so that it never waits on a full one.
  child_->outReader = std::thread(ReadPipe, outRead, child_->process, std::ref(child_->output));
  child_->errReader = std::thread(ReadPipe, errRead, child_->process, std::ref(child_->errors));
}

HostProcess::~HostProcess() {
  if (child_->process != nullptr) Wait(0);
}

bool HostProcess::Running() const { return WaitForSingleObject(child_->process, 0) == WAIT_TIMEOUT; }

HostResult HostProcess::Wait(unsigned timeoutMs) {
  HostResult result;
  if (WaitForSingleObject(child_->process, timeoutMs) == WAIT_TIMEOUT) {
    // Read back as an int, this exit code is -1.
    TerminateProcess(child_->process, static_cast<UINT>(-1));
    // Termination is not immediate; asking for the exit code too early would give STILL_ACTIVE.
    WaitForSingleObject(child_->process, INFINITE);
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(child_->process, &exitCode);
  result.exitCode = static_cast<int>(exitCode);
  // The readers write the strings and wait on the process handle, so both must finish before
  // either is touched.
  child_->outReader.join();
  child_->errReader.join();
  result.output = child_->output;
  result.errors = child_->errors;
  CloseHandle(child_->process);
  child_->process = nullptr;
  return result;
}

}  // namespace veltrane::host::testing
