// The module's calls to the msvcrt functions that validate their parameters, each checked first
// against the same rules, so an invalid parameter reaches the module's own handler rather than the
// host's (msvcrt's handler is shared by everything in the process on msvcrt). The module is linked
// with -Wl,--wrap=NAME for each (src/plugin/CMakeLists.txt lists them); the rules that need msvcrt's
// own table of open files are left to msvcrt.
#include <errno.h>
#include <io.h>
#include <limits.h>
#include <locale.h>
#include <process.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "ModuleRuntime.h"

using veltrane::module_runtime::ReportInvalidParameter;

extern "C" {

uintptr_t __real__beginthreadex(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned, unsigned*);
int __real__read(int, void*, unsigned);
int __real__close(int);
void __real_qsort(void*, size_t, size_t, int (*)(const void*, const void*));
char* __real_setlocale(int, const char*);
int __real_fputc(int, FILE*);
int __real_fputs(const char*, FILE*);
size_t __real_fwrite(const void*, size_t, size_t, FILE*);
int __real_vfprintf(FILE*, const char*, va_list);

uintptr_t __wrap__beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*),
                                void* argument, unsigned flags, unsigned* threadId) {
  if (!start) return ReportInvalidParameter(), 0;
  return __real__beginthreadex(security, stackSize, start, argument, flags, threadId);
}

int __wrap__read(int file, void* buffer, unsigned count) {
  if (file < 0 || !buffer || count > INT_MAX) return ReportInvalidParameter(), -1;
  return __real__read(file, buffer, count);
}

int __wrap__close(int file) {
  if (file < 0) return ReportInvalidParameter(), -1;
  return __real__close(file);
}

void __wrap_qsort(void* base, size_t count, size_t width, int (*compare)(const void*, const void*)) {
  if ((!base && count != 0) || (count != 0 && (width == 0 || !compare))) return ReportInvalidParameter();
  __real_qsort(base, count, width, compare);
}

char* __wrap_setlocale(int category, const char* locale) {
  if (category < LC_MIN || category > LC_MAX) return ReportInvalidParameter(), nullptr;
  return __real_setlocale(category, locale);
}

int __wrap_fputc(int character, FILE* stream) {
  if (!stream) return ReportInvalidParameter(), EOF;
  return __real_fputc(character, stream);
}

int __wrap_fputs(const char* text, FILE* stream) {
  if (!text || !stream) return ReportInvalidParameter(), EOF;
  return __real_fputs(text, stream);
}

size_t __wrap_fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  if (size != 0 && count != 0 && (!data || !stream)) return ReportInvalidParameter(), 0;
  return __real_fwrite(data, size, count, stream);
}

int __wrap_vfprintf(FILE* stream, const char* format, va_list arguments) {
  if (!stream || !format) return ReportInvalidParameter(), -1;
  return __real_vfprintf(stream, format, arguments);
}

int __wrap_fprintf(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = __wrap_vfprintf(stream, format, arguments);
  va_end(arguments);
  return written;
}

int __wrap_printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = __wrap_vfprintf(stdout, format, arguments);
  va_end(arguments);
  return written;
}

}  // extern "C"
