/* A host as an outside author writes one: a static program that loads the module, streams stereo
 * audio through one instance and unloads it, many times over, and reports the growth of the
 * process's private bytes (PagefileUsage) per cycle.
 * Usage: streaming-host MODULE FRAMES CYCLES [WARM-UP CYCLES [LIMIT]]: fails when the growth per
 * cycle reaches LIMIT bytes. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>
/* psapi.h needs windows.h first. */
#include <psapi.h>

#include "veltrane/veltrane.h"

/* GetProcAddress returns an untyped address, so these types must match the exports in parameters
   and calling convention; the compiler cannot check it. */
typedef int32_t(VELTRANE_CALL* LoadPresetFn)(const VeltraneChar16*, const VeltraneChar16*,
                                             VeltraneRegistryKey, CEffectInstance**);
typedef int32_t(VELTRANE_CALL* SetStreamCallBackFn)(StreamCallBack, void*, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* OpenStreamFn)(CEffectInstance*, const StreamFormat*);
typedef int32_t(VELTRANE_CALL* ProcessStreamFn)(StreamBuffer*, CEffectInstance*);
typedef void(VELTRANE_CALL* FreeFn)(CEffectInstance*);

enum { kBlock = 1024 };

static float left[kBlock], right[kBlock];
static float* channels[2] = {left, right};

/* Hands over the same two arrays on every call. End and capacity point one past the last channel,
   so end minus begin is the channel count, 2. It never reports an end of data; the loop in Cycle
   sets the length. */
static int32_t VELTRANE_CALL Deliver(void* userData, StreamBuffer* buffer) {
  (void)userData;
  buffer->channelsBegin = channels;
  buffer->channelsEnd = channels + 2;
  buffer->channelsCapacity = channels + 2;
  buffer->frameCount = kBlock;
  return 1;
}

/* Ends the program with status 2 when the name is missing, so callers can use the result
   unchecked. */
static FARPROC Export(HMODULE module, const char* name) {
  FARPROC found = GetProcAddress(module, name);
  if (!found) {
    fprintf(stderr, "streaming-host: the module exports no %s\n", name);
    exit(2);
  }
  return found;
}

/* The instance is freed before the library goes, since Free is code inside it. The stream is still
   open at that point, so memory it holds counts as growth unless it is given back by then or by
   the unload. */
static void Cycle(const wchar_t* path, long frames) {
  HMODULE module = LoadLibraryW(path);
  if (!module) {
    fprintf(stderr, "streaming-host: cannot load the module (error %lu)\n", GetLastError());
    exit(2);
  }
  /* The step through void (*)(void) keeps compilers from warning about a cast between unlike
     function types. */
  LoadPresetFn loadPreset = (LoadPresetFn)(void (*)(void))Export(module, "LoadPreset");
  SetStreamCallBackFn setStreamCallBack =
      (SetStreamCallBackFn)(void (*)(void))Export(module, "SetStreamCallBack");
  OpenStreamFn openStream = (OpenStreamFn)(void (*)(void))Export(module, "OpenStream");
  ProcessStreamFn processStream = (ProcessStreamFn)(void (*)(void))Export(module, "ProcessStream");
  FreeFn freeInstance = (FreeFn)(void (*)(void))Export(module, "Free");
  CEffectInstance* instance = NULL;
  if (!loadPreset(NULL, NULL, NULL, &instance) || !instance) {
    fprintf(stderr, "streaming-host: LoadPreset made no instance\n");
    exit(2);
  }
  setStreamCallBack(Deliver, NULL, instance);
  StreamFormat format = {1, 2, 44100};
  openStream(instance, &format);
  /* Rounds up to whole blocks: 3000 frames take three passes, 3072 frames in all. */
  for (long done = 0; done < frames; done += kBlock) {
    StreamBuffer buffer = {0};
    processStream(&buffer, instance);
  }
  freeInstance(instance);
  FreeLibrary(module);
}

/* Returned as a double so that a later difference can be negative when memory shrinks. */
static double PagefileUsage(void) {
  PROCESS_MEMORY_COUNTERS counters;
  ZeroMemory(&counters, sizeof counters);
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return (double)counters.PagefileUsage;
}

/* Exit status 0 means the run finished below the limit or without one, 1 that growth reached it, 2
   that the arguments, the module or the instance failed. */
int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: streaming-host MODULE FRAMES CYCLES [WARM-UP CYCLES [LIMIT]]\n");
    return 2;
  }
  wchar_t path[MAX_PATH];
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path, MAX_PATH);
  const long frames = atol(argv[2]);
  const int cycles = atoi(argv[3]);
  const int warmUp = argc > 4 ? atoi(argv[4]) : 10;
  const double limit = argc > 5 ? atof(argv[5]) : 0;
  for (int i = 0; i < kBlock; ++i) {
    /* The remainder runs from 0 to 100, so samples stay within -0.3 and 0.3; i = 1 gives 0.3 * -13
       / 50 = -0.078. */
    left[i] = (float)(0.3 * ((i * 37) % 101 - 50) / 50.0);
    right[i] = -left[i];
  }
  /* Allocations made once per process should happen here, before the first reading, and not count
     as growth. */
  for (int i = 0; i < warmUp; ++i) Cycle(path, frames);
  const double before = PagefileUsage();
  for (int i = 0; i < cycles; ++i) Cycle(path, frames);
  const double after = PagefileUsage();
  const double perCycle = (after - before) / cycles;
  printf("%.1f bytes per cycle\n", perCycle);
  /* Growth of 20480 bytes over 20 cycles is 1024 per cycle and fails a limit of 1024. A limit of 0
     only reports. */
  return limit > 0 && perCycle >= limit ? 1 : 0;
}
