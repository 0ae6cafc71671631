#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace veltrane::host {

// The temporary files of the outputs being written, kept in a fixed table that a signal handler can
// read: whatever ends the program (Ctrl-C, SIGTERM, SIGHUP, ...; on Windows a console's Ctrl-C,
// Ctrl-Break or close) removes them first.

inline constexpr std::size_t kMaxTemporaryFiles = 256;

// Installs the handlers; main calls it once. POSIX: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE,
// SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1 and SIGUSR2 remove the files and then end the program with the
// signal's default action (a signal the program was started ignoring stays ignored). Windows: a
// console control handler removes them and hands the event on to the default handler.
void InstallTemporaryFileCleanup();

// Lists a temporary file for as long as it lives; lock-free, from any thread. Throws
// std::runtime_error when kMaxTemporaryFiles are listed already or the path is too long to list.
class TemporaryFileEntry {
 public:
  explicit TemporaryFileEntry(const std::filesystem::path& path);
  ~TemporaryFileEntry();
  TemporaryFileEntry(const TemporaryFileEntry&) = delete;
  TemporaryFileEntry& operator=(const TemporaryFileEntry&) = delete;

  // From now on the file holds what must not be lost (the only whole copy of an output whose file is
  // being written over): the handlers leave it and write `note` (one line, cut to 8 KiB) on standard
  // error instead.
  void Keep(const std::string& note) noexcept;

 private:
  std::size_t slot_;
};

// The handlers' work: removes every listed file and says where each kept one is, async-signal-safe.
// The entries stay taken, since the program is ending.
void RemoveListedTemporaryFiles() noexcept;

// The platform's removal of one listed file (unlink, DeleteFileW), async-signal-safe.
void RemoveTemporaryFileNow(const std::filesystem::path::value_type* path) noexcept;

// The platform's write of a kept file's note to standard error, async-signal-safe.
void WriteNoteNow(const char* note, std::size_t size) noexcept;

}  // namespace veltrane::host
