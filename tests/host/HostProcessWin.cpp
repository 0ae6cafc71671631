#include <algorithm>
#include <stdexcept>

#include "HostProcess.h"
#include "platform/Utf16.h"

namespace veltrane::host::testing {

namespace {

// Quotes one argument the way the C runtime's command-line parser splits it again.
std::wstring Quote(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// Reads until the host has ended and its pipe is empty. Not until the pipe's end: a process the host
// started (Wine's desktop) may hold the writing end open for longer.
void ReadPipe(HANDLE pipe, HANDLE process, std::string& text) {
  char chunk[4096];
  for (bool ended = false;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available > 0) {
      DWORD got = 0;
      if (!ReadFile(pipe, chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr)) break;
      text.append(chunk, got);
    } else if (ended) {
      break;
    } else {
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

HostProcess::HostProcess(const std::vector<std::string>& arguments) {
  const std::wstring program = ProgramPath();
  std::wstring commandLine = Quote(program);
  for (const std::string& argument : arguments) commandLine += L" " + Quote(ToUtf16(argument));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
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
  process_ = process.hProcess;
  // Both pipes drained as the host writes, so that it never waits on a full one.
  outReader_ = std::thread(ReadPipe, outRead, process_, std::ref(output_));
  errReader_ = std::thread(ReadPipe, errRead, process_, std::ref(errors_));
}

HostProcess::~HostProcess() {
  if (process_ != nullptr) Wait(0);
}

HostResult HostProcess::Wait(DWORD timeoutMs) {
  HostResult result;
  if (WaitForSingleObject(process_, timeoutMs) == WAIT_TIMEOUT) {
    TerminateProcess(process_, static_cast<UINT>(-1));
    WaitForSingleObject(process_, INFINITE);
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(process_, &exitCode);
  result.exitCode = static_cast<int>(exitCode);
  outReader_.join();
  errReader_.join();
  result.output = output_;
  result.errors = errors_;
  CloseHandle(process_);
  process_ = nullptr;
  return result;
}

}  // namespace veltrane::host::testing
