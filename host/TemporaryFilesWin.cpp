#include <windows.h>

#include "TemporaryFiles.h"

namespace veltrane::host {

namespace {

// Runs on a thread of its own while the others go on. The temporary files are open with
// FILE_SHARE_DELETE, so DeleteFileW succeeds while they are open: the file is doomed at once (nothing
// opens it again) and its name goes with the last handle, which the end of the process closes.
BOOL WINAPI OnConsoleEvent(DWORD) {
  RemoveListedTemporaryFiles();
  return FALSE;  // the default handler then ends the program as it would have
}

}  // namespace

void RemoveTemporaryFileNow(const wchar_t* path) noexcept { DeleteFileW(path); }

void WriteNoteNow(const char* note, std::size_t size) noexcept {
  DWORD wrote = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), note, static_cast<DWORD>(size), &wrote, nullptr);
}

void InstallTemporaryFileCleanup() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

}  // namespace veltrane::host
