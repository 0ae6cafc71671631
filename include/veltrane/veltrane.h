/*
 * veltrane.h: the interface between an audio host and the Veltrane frequency-moving effect.
 *
 * Veltrane is a 32-bit Windows DLL (veltrane.dll) and, for Linux, a shared library (libveltrane.so)
 * with the same exports. A host loads it and finds the functions below by their plain names
 * (GetProcAddress / dlsym); every function pointer type is given as well. The fourteen exports are
 * listed by VELTRANE_EXPORTS.
 *
 * Units: a "sample" is one 32-bit IEEE float of one channel. Counts of samples are per channel.
 * All text is UTF-16 (VeltraneChar16). All results are 32-bit integers.
 *
 * Threads: the module keeps no list of instances and starts no thread, but for the settings window
 * on Linux (CreateSettingsWindow). Each function runs on the caller's thread and is marked with the
 * thread that may call it:
 *   [any-thread]   at any time, from any thread;
 *   [main-thread]  the host's control thread; never concurrently with another call on the same instance;
 *   [audio-thread] the thread that streams; never concurrently with OpenStream, CloseStream,
 *                  LoadPreset or Free on the same instance. ProcessStream performs no allocation,
 *                  no blocking lock, no I/O and no logging, and no work that grows with the curve;
 *                  the settings window may edit the curve meanwhile: its thread works out the new
 *                  curve's remap before the edit returns, and the edit is heard from the next hop
 *                  of 512 samples.
 *
 * Order a host keeps:
 *   1. PlugInInfo at any time, also before any instance exists.
 *   2. Initialize, InitializeXml, LoadPreset on a null instance pointer, or CopySettings creates an
 *      instance; the host owns it until Free.
 *   3. SetStreamCallBack before the first ProcessStream.
 *   4. OpenStream before ProcessStream and GetDelay; ProcessStream repeatedly; CloseStream ends the
 *      stream. After CloseStream or LoadPreset, open the stream again before processing.
 *   5. SavePreset, SavePresetXml, LoadPreset and CreateSettingsWindow while the instance exists.
 *   6. Free last, after the settings window of the instance has been destroyed.
 *
 * On Linux the settings window is served by a thread of the module's own, so SavePreset, SavePresetXml,
 * LoadPreset and CopySettings may run while the user edits: a save sees the preset as it was before
 * an edit or after it, never half of one, and a LoadPreset is drawn in the open window.
 *
 * No C++ exception and no error code crosses this interface: a refused request returns 0.
 *
 * Fatal conditions (Windows): an abort or a raised signal inside the module, a pure virtual call or an
 * invalid parameter to a C runtime function raise a non-continuable structured exception on the
 * calling thread, to whatever exception handling the host has around the call (without any, the
 * process ends with that code): VELTRANE_EXCEPTION_SIGNAL with one argument, the signal number (2, 15,
 * 21 or 22 for abort), VELTRANE_EXCEPTION_PURE_CALL and VELTRANE_EXCEPTION_INVALID_PARAMETER with
 * none. The module keeps its own runtime handlers: loading, using or unloading it changes none of the
 * host's (signal handlers, abort behaviour, pure-call and invalid-parameter handlers, console control).
 */
#ifndef VELTRANE_VELTRANE_H
#define VELTRANE_VELTRANE_H

#include <stddef.h>
#include <stdint.h>

/* The calling conventions of the 32-bit build: the exports and the stream callback are stdcall; the
 * XML tree's destructor slot (veltrane/xml_tree.h) is thiscall. */
#if defined(_WIN32)
#define VELTRANE_CALL __stdcall
#else
#define VELTRANE_CALL
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define VELTRANE_THISCALL __thiscall
#else
#define VELTRANE_THISCALL
#endif

/* PlugInInfoRecord.recordSize: the record's size on the 32-bit build, and its version on every build. */
#define VELTRANE_INFO_RECORD_SIZE 24
/* The most channels a stream has. */
#define VELTRANE_MAX_CHANNELS 8
/* GetDelay's latency in samples, the same at every sample rate. */
#define VELTRANE_LATENCY 3072

/* The codes of the structured exceptions that fatal conditions inside the module raise. */
#define VELTRANE_EXCEPTION_SIGNAL 0x6F8E1DC8u
#define VELTRANE_EXCEPTION_PURE_CALL 0xF6538887u
#define VELTRANE_EXCEPTION_INVALID_PARAMETER 0xD142B808u

/* The exports in the order of the module's .def file, for X(name) (the pointer type is name##Proc). */
#define VELTRANE_EXPORTS(X) \
  X(PlugInInfo)             \
  X(Initialize)             \
  X(InitializeXml)          \
  X(LoadPreset)             \
  X(SavePreset)             \
  X(SavePresetXml)          \
  X(CopySettings)           \
  X(Free)                   \
  X(CreateSettingsWindow)   \
  X(OpenStream)             \
  X(SetStreamCallBack)      \
  X(ProcessStream)          \
  X(GetDelay)               \
  X(CloseStream)

#ifdef __cplusplus
extern "C" {
#endif

/* One UTF-16 code unit. */
#if defined(_WIN32)
typedef wchar_t VeltraneChar16;
#elif defined(__cplusplus)
typedef char16_t VeltraneChar16;
#else
typedef uint_least16_t VeltraneChar16;
#endif

/* A UTF-16 string literal: VELTRANE_U16("Veltrane"). */
#if defined(_WIN32)
#define VELTRANE_U16(s) L##s
#else
#define VELTRANE_U16(s) u##s
#endif

/* An effect instance: opaque to the host, created by the module, released by Free. */
typedef struct CEffectInstance CEffectInstance;

/* A node of the host's XML tree (layout in veltrane/xml_tree.h): owned by the host. */
typedef struct enXml enXml;

/* An open registry key (HKEY): owned by the host. Meaningful on Windows only. */
typedef void* VeltraneRegistryKey;

/* A window: on Windows a window handle (HWND); on Linux an X11 window id (an XID, as uintptr_t) on
 * the display that DISPLAY names. */
typedef void* VeltraneWindow;

/* Linux: the name of the atom that is the message_type of the settings window's change notices. */
#define VELTRANE_CHANGE_NOTICE "VELTRANE_CHANGE_NOTICE"

/* Identity of the module. The host allocates the record and sets recordSize; the module fills the
 * rest. The strings are constants of the module, valid while it is loaded; never free them. */
typedef struct PlugInInfoRecord {
  uint32_t recordSize;              /* must be VELTRANE_INFO_RECORD_SIZE (24) */
  uint32_t reserved0;               /* the module writes 0 */
  const VeltraneChar16* effectName; /* "Veltrane" */
  const VeltraneChar16* makerName;  /* "Quorvane" */
  uint32_t version;                 /* 0x50000: major version in the high 16 bits */
  uint32_t reserved1;               /* the module writes 1 */
} PlugInInfoRecord;

/* The stream's format, owned by the host. Only channelCount and sampleRate are read, at the places
 * they have in a WAVEFORMATEX, so a host may pass one. */
typedef struct StreamFormat {
  uint16_t formatTag;    /* not read */
  uint16_t channelCount; /* 1 to VELTRANE_MAX_CHANNELS */
  int32_t sampleRate;    /* samples per second */
} StreamFormat;

/* One block of audio, owned by the host; the callback fills it, ProcessStream processes it in place.
 * channelsBegin..channelsEnd is an array of per-channel sample pointers (not interleaved), each
 * addressing frameCount samples; the block's channel count is channelsEnd - channelsBegin. */
typedef struct StreamBuffer {
  uint8_t reserved0; /* not used by the module */
  float** channelsBegin;
  float** channelsEnd;
  float** channelsCapacity; /* end of the pointer array's storage; not used */
  uint32_t frameCount;      /* samples in each channel's array for this block */
  uint32_t processedCount;  /* written by ProcessStream: frameCount, or 0 when nothing was delivered */
  uint32_t reserved1;       /* not used by the module */
} StreamBuffer;

/* The host's pull callback [audio-thread]: called once at the start of every ProcessStream, never at
 * another time. Non-zero: the buffer now holds a block (channel pointers, frameCount and samples valid,
 * until ProcessStream returns). Zero: nothing to process. */
typedef int32_t(VELTRANE_CALL* StreamCallBack)(void* userData, StreamBuffer* buffer);

/*
 * Preset locations. A preset is ten named values: isDB_Scale, Left, Right, Top, Bottom, LogXStep,
 * LogYStep, LinXStep, LinYStep and PointArray (the curve, stored as SIZE_LSS_PointArray and
 * DATA_LSS_PointArray). The store is chosen by the first rule that applies:
 *   xmlNode non-null  -> children of that node of the host's XML tree;
 *   rootKey non-null  -> registry key sectionOrSubKey below rootKey (Windows only);
 *   iniFile non-null  -> section sectionOrSubKey of that INI file (Windows only);
 *   otherwise         -> nothing is read or written.
 * A value the store lacks keeps its default (below); so does a Right or Top that is not a finite
 * number. A stored point block counts for no more bytes than the store holds. On the Linux build the
 * registry and INI stores do not exist: a read from them keeps every default and a write returns 0.
 * The strings iniFile and sectionOrSubKey (null-terminated UTF-16) need to live only for the call:
 * the module reads them during it and keeps no pointer to them.
 */
#define VELTRANE_DEFAULT_IS_DB_SCALE 0
#define VELTRANE_DEFAULT_LEFT 1.0
#define VELTRANE_DEFAULT_RIGHT 22050.0
#define VELTRANE_DEFAULT_TOP 22050.0
#define VELTRANE_DEFAULT_BOTTOM 1.0
#define VELTRANE_DEFAULT_LOG_X_STEP 10.0
#define VELTRANE_DEFAULT_LOG_Y_STEP 10.0
#define VELTRANE_DEFAULT_LIN_X_STEP 2000.0
#define VELTRANE_DEFAULT_LIN_Y_STEP 2000.0

/* [any-thread] Fills *info when info->recordSize is VELTRANE_INFO_RECORD_SIZE and returns 1; otherwise writes
 * nothing and returns 0. Needs no instance. */
int32_t VELTRANE_CALL PlugInInfo(PlugInInfoRecord* info);

/* [main-thread] Creates an instance, stores it through *out, loads the preset at the location into it
 * and returns 1. Returns 0 and stores null when the instance cannot be created (out of memory). */
int32_t VELTRANE_CALL Initialize(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                                 VeltraneRegistryKey rootKey, CEffectInstance** out);

/* [main-thread] Creates an instance, stores it through *out (overwriting, not freeing, what was there)
 * and loads the preset from the children of xmlNode. Returns 1; 0 with null stored when out of memory.
 * The module appends nothing to the tree here and keeps no pointer into it. */
int32_t VELTRANE_CALL InitializeXml(enXml* xmlNode, CEffectInstance** out);

/* [main-thread] Loads a preset into *inOut, creating the instance first when *inOut is null.
 * Loading releases the instance's stream (open it again) and adds the stored points to those held.
 * Returns 1; 0 when a new instance cannot be created (then *inOut stays null). */
int32_t VELTRANE_CALL LoadPreset(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                                 VeltraneRegistryKey rootKey, CEffectInstance** inOut);

/* [main-thread] Saves the instance's preset. Returns 1, or 0 when the registry key cannot be created
 * (and, on Linux, for the registry and INI stores). Changes nothing in the instance. */
int32_t VELTRANE_CALL SavePreset(const VeltraneChar16* iniFile, const VeltraneChar16* sectionOrSubKey,
                                 VeltraneRegistryKey rootKey, CEffectInstance* instance);

/* [main-thread] Saves the instance's preset as children of xmlNode: an existing child of a value's
 * name is updated in place, a missing one is appended. Appended elements belong to the tree and are
 * destroyed with it (through the module's own code, so free the tree before unloading the module).
 * Returns 1. */
int32_t VELTRANE_CALL SavePresetXml(enXml* xmlNode, CEffectInstance* instance);

/* [main-thread] Creates an instance holding a copy of source's settings, curve, callback and userData
 * (no stream: open one before processing), stores it through *out and returns 1; 0 with null stored
 * when out of memory. */
int32_t VELTRANE_CALL CopySettings(CEffectInstance** out, CEffectInstance* source);

/* [main-thread] Releases the instance and everything it owns. Null is ignored. On Linux it first waits
 * for the threads of the instance's settings windows to end (each ends as its window is destroyed), so
 * it may follow XDestroyWindow at once; a window still there is destroyed here. */
void VELTRANE_CALL Free(CEffectInstance* instance);

/* [main-thread] Creates the settings window of instance as a child of parent, not yet visible (the host
 * shows it), and returns it, or 0 when no window was created. After every change of the curve or of
 * the scale, once the edit has finished, it tells parent, and the host destroys it before Free.
 * Windows: the window runs on the calling thread, whose message loop must serve it; the notice is
 * WM_COMMAND posted to parent (wParam 0x04000000, lParam the settings window); the host destroys it
 * with DestroyWindow.
 * Linux: 0 when instance is null, there is no display or parent is not a window there. The window,
 * 373 x 289 pixels at (0, 0) of parent (the plot and its "Log scale" box, as on Windows), is served by
 * a thread of the module's own on an X connection of its own, so the host's thread serves nothing of
 * it. The notice is a ClientMessage sent to parent
 * (XSendEvent, no event mask: it reaches the client that made parent) whose message_type is the atom
 * VELTRANE_CHANGE_NOTICE, format 32, data.l[0] the settings window. The host destroys the window
 * (XDestroyWindow, or by destroying parent); its thread then ends. The module's connection is XCB's,
 * not Xlib's, so it calls none of the process's Xlib error handlers: a protocol error on it is dropped,
 * and a connection the server closes (a killed client, a server that ends) ends that thread, never the
 * process (the thread's writes to it raise no SIGPIPE). */
VeltraneWindow VELTRANE_CALL CreateSettingsWindow(VeltraneWindow parent, CEffectInstance* instance);

/* [main-thread] Opens (or reopens from silence) a stream of format->channelCount channels at
 * format->sampleRate; every buffer is allocated here. Returns 0. A channel count of 0 or above
 * VELTRANE_MAX_CHANNELS opens no stream: ProcessStream then processes nothing. */
int32_t VELTRANE_CALL OpenStream(CEffectInstance* instance, const StreamFormat* format);

/* [main-thread] Registers the pull callback and its userData (a later call replaces both); returns 1.
 * userData is handed back to the callback unchanged and never dereferenced by the module. */
int32_t VELTRANE_CALL SetStreamCallBack(StreamCallBack callback, void* userData, CEffectInstance* instance);

/* [audio-thread] Calls the callback once; when it delivers a block, replaces every sample of every
 * channel in place by the output sample of that stream position and returns frameCount (also stored
 * in buffer->processedCount). The output is the input moved along the curve and delayed by GetDelay
 * samples, independent of how the host cuts the stream into blocks.
 * Returns 0 with processedCount 0, leaving the samples as the callback left them, when the callback
 * delivers nothing. With no callback registered, or no open stream (before OpenStream, after
 * CloseStream or LoadPreset), it returns 0, sets processedCount to 0 (buffer may be null then) and
 * touches no sample. Channels of a block beyond those opened come out silent; channels opened but
 * absent from the block are fed silence.
 * An input sample that is not finite (a NaN or an infinity) is taken as 0: the output is exactly that
 * of the same input with 0 in its place. Finite input of any size gives finite output: input within
 * +-2^40 is processed unscaled, and louder stretches are processed scaled down by a power of two and
 * scaled back up, their output limited to the largest float. */
int32_t VELTRANE_CALL ProcessStream(StreamBuffer* buffer, CEffectInstance* instance);

/* [any-thread] After OpenStream, whose stream geometry it reads (so not beside an OpenStream of the
 * same instance): the latency in samples, VELTRANE_LATENCY at every sample rate. It reads one field,
 * takes no lock and allocates nothing, so the audio thread may call it too. The second argument is not
 * read. */
int32_t VELTRANE_CALL GetDelay(CEffectInstance* instance, int32_t unused);

/* [main-thread] Releases the stream's buffers. Null is accepted. Returns 1. */
int32_t VELTRANE_CALL CloseStream(CEffectInstance* instance);

/* Function pointer types for GetProcAddress / dlsym. */
typedef int32_t(VELTRANE_CALL* PlugInInfoProc)(PlugInInfoRecord*);
typedef int32_t(VELTRANE_CALL* InitializeProc)(const VeltraneChar16*, const VeltraneChar16*,
                                               VeltraneRegistryKey, CEffectInstance**);
typedef int32_t(VELTRANE_CALL* InitializeXmlProc)(enXml*, CEffectInstance**);
typedef int32_t(VELTRANE_CALL* LoadPresetProc)(const VeltraneChar16*, const VeltraneChar16*,
                                               VeltraneRegistryKey, CEffectInstance**);
typedef int32_t(VELTRANE_CALL* SavePresetProc)(const VeltraneChar16*, const VeltraneChar16*,
                                               VeltraneRegistryKey, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* SavePresetXmlProc)(enXml*, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* CopySettingsProc)(CEffectInstance**, CEffectInstance*);
typedef void(VELTRANE_CALL* FreeProc)(CEffectInstance*);
typedef VeltraneWindow(VELTRANE_CALL* CreateSettingsWindowProc)(VeltraneWindow, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* OpenStreamProc)(CEffectInstance*, const StreamFormat*);
typedef int32_t(VELTRANE_CALL* SetStreamCallBackProc)(StreamCallBack, void*, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* ProcessStreamProc)(StreamBuffer*, CEffectInstance*);
typedef int32_t(VELTRANE_CALL* GetDelayProc)(CEffectInstance*, int32_t);
typedef int32_t(VELTRANE_CALL* CloseStreamProc)(CEffectInstance*);

#ifdef __cplusplus
}
#endif

/* The boundary layout of the 32-bit build (veltrane/xml_tree.h checks its records the same way). */
#ifdef __cplusplus
#define VELTRANE_STATIC_ASSERT static_assert
#else
#define VELTRANE_STATIC_ASSERT _Static_assert
#endif
#if defined(_WIN32) && !defined(_WIN64)
VELTRANE_STATIC_ASSERT(sizeof(PlugInInfoRecord) == VELTRANE_INFO_RECORD_SIZE, "PlugInInfoRecord is 24 bytes");
VELTRANE_STATIC_ASSERT(offsetof(PlugInInfoRecord, effectName) == 8, "effectName at 8");
VELTRANE_STATIC_ASSERT(offsetof(PlugInInfoRecord, makerName) == 12, "makerName at 12");
VELTRANE_STATIC_ASSERT(offsetof(PlugInInfoRecord, version) == 16, "version at 16");
VELTRANE_STATIC_ASSERT(offsetof(PlugInInfoRecord, reserved1) == 20, "fixed word at 20");
VELTRANE_STATIC_ASSERT(sizeof(VeltraneChar16) == 2, "UTF-16 code units");
VELTRANE_STATIC_ASSERT(offsetof(StreamFormat, channelCount) == 2, "channelCount at 2");
VELTRANE_STATIC_ASSERT(offsetof(StreamFormat, sampleRate) == 4, "sampleRate at 4");
VELTRANE_STATIC_ASSERT(sizeof(StreamBuffer) == 28, "StreamBuffer is 28 bytes");
VELTRANE_STATIC_ASSERT(offsetof(StreamBuffer, channelsBegin) == 4, "channelsBegin at 4");
VELTRANE_STATIC_ASSERT(offsetof(StreamBuffer, channelsEnd) == 8, "channelsEnd at 8");
VELTRANE_STATIC_ASSERT(offsetof(StreamBuffer, channelsCapacity) == 12, "channelsCapacity at 12");
VELTRANE_STATIC_ASSERT(offsetof(StreamBuffer, frameCount) == 16, "frameCount at 16");
VELTRANE_STATIC_ASSERT(offsetof(StreamBuffer, processedCount) == 20, "processedCount at 20");
#endif

#endif /* VELTRANE_VELTRANE_H */
