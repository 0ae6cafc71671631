#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Signals.h"

namespace veltrane::test {

// The test host: a lilv world holding the built bundle, and the features a host gives (URID map and
// unmap, a worker).
class LilvHost {
 public:
  LilvHost();
  ~LilvHost();
  LilvHost(const LilvHost&) = delete;
  LilvHost& operator=(const LilvHost&) = delete;

  const LilvPlugin* Plugin(const std::string& uri) const;  // null when the world has no such plug-in
  LilvWorld* world() const { return world_; }
  LV2_URID_Map* map() { return &map_; }
  LV2_URID_Unmap* unmap() { return &unmap_; }
  LV2_URID Map(const char* uri);

 private:
  static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);
  static const char* UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

  LilvWorld* world_;
  std::deque<std::string> uris_;  // URID n is uris_[n - 1]; a deque keeps the texts in place
  LV2_URID_Map map_{this, MapUri};
  LV2_URID_Unmap unmap_{this, UnmapUrid};
};

// What the plug-in said on its notify port: a patch:Set of property to a string.
struct Notice {
  std::string property;
  std::string text;
};

// One activated instance of a plug-in, its ports on buffers of the test's (the atom ports as large as
// the plug-in asks with rsz:minimumSize). The worker keeps what the audio thread schedules, a few jobs
// at a time and without allocating, until Work runs them on the caller's thread; their replies wait,
// likewise, until the next run hands them back to the plug-in on the audio thread, as hosts do.
class TestInstance {
 public:
  static constexpr std::uint32_t kMaxBlock = 8192;

  TestInstance(LilvHost& host, const std::string& pluginUri, double sampleRate = 44100.0);
  ~TestInstance();
  TestInstance(const TestInstance&) = delete;
  TestInstance& operator=(const TestInstance&) = delete;

  int channels() const { return channels_; }
  void SetShift(float semitones) { shift_ = semitones; }
  float shift() const { return shift_; }
  void SetMode(float mode) { mode_ = mode; }
  // Sets Shift and has its plan made before the next block: a block of no frames, then the worker.
  void PlanShift(float semitones);
  float latency() const { return latency_; }
  // Messages sent with the next block, in this order: a patch:Set of the preset file, a patch:Set of
  // the preset's text, a patch:Get of the preset.
  void SendPresetFile(const std::string& path);
  void SendPresetText(const std::string& text);
  void SendPresetGet();
  // An atom a UI wrote for the control port (an event transfer), sent after those above.
  void SendAtom(const void* atom, std::uint32_t size);
  // Runs one block of at most kMaxBlock frames of every channel, in place, and keeps what the plug-in
  // said on notify.
  void Run(std::vector<float*> channels, std::uint32_t frames);
  // Runs the plug-in on what its input buffers hold and hands it the worker's reply; nothing here
  // allocates, and what the plug-in says on notify is not kept.
  void RunPorts(std::uint32_t frames);
  // What the plug-in said on notify since the last call: read, and as the atoms a UI is given.
  std::vector<Notice> TakeNotices();
  std::vector<std::vector<std::uint8_t>> TakeNotifyAtoms();
  // Empty blocks and the worker's jobs, on the caller's thread, until nothing is left to do.
  void Settle();
  float* input(int channel) { return inputs_[channel].data(); }
  const float* output(int channel) const { return outputs_[channel].data(); }
  // signal through the plug-in in blocks whose lengths cycle through `blocks`; returns the output.
  Channels Process(Channels signal, const std::vector<std::uint32_t>& blocks);
  // [worker] Runs the jobs scheduled so far, while there is room for their replies; the number run.
  int Work();
  // The state, as the plug-in saves it: the text of its one property, and back.
  std::string SaveState();
  int RestoreState(const std::string& text);

  LilvInstance* instance() const { return instance_; }
  const LilvPlugin* plugin() const { return plugin_; }

 private:
  static LV2_Worker_Status Schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data);
  static LV2_Worker_Status Respond(LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data);
  struct Message {
    std::array<char, 4096> data;
    std::uint32_t size;
  };
  static constexpr std::uint32_t kJobs = 8;
  // [audio or worker] Copies a message into the ring unless it is full.
  static LV2_Worker_Status Push(std::array<Message, kJobs>& ring, std::atomic<std::uint32_t>& written,
                                const std::atomic<std::uint32_t>& read, std::uint32_t size, const void* data);
  void ForgeMessages();
  void KeepNotices();

  LilvHost& host_;
  const LilvPlugin* plugin_;
  LilvInstance* instance_ = nullptr;
  int channels_ = 0;
  std::array<std::vector<float>, 2> inputs_;
  std::array<std::vector<float>, 2> outputs_;
  float shift_ = 0.0f;
  float mode_ = 0.0f;
  float latency_ = -1.0f;
  std::vector<std::uint64_t> control_;  // 64-bit words: atoms are 8-byte aligned
  std::vector<std::uint64_t> notify_;
  LV2_Atom_Forge forge_{};
  std::string pendingPath_;
  std::string pendingText_;
  bool pendingGet_ = false;
  std::vector<std::uint8_t> pendingAtoms_;  // whole atoms, each padded to 8 bytes
  std::vector<Notice> notices_;
  std::vector<std::vector<std::uint8_t>> notifyAtoms_;

  LV2_Worker_Schedule schedule_{this, Schedule};
  LV2_Feature mapFeature_;
  LV2_Feature unmapFeature_;
  LV2_Feature scheduleFeature_;
  std::array<const LV2_Feature*, 4> features_{};
  // Rings of jobs, written by the audio thread and read by the worker, and of replies, the other way
  // round; a job or a reply beyond its ring is refused.
  std::array<Message, kJobs> jobs_{};
  std::atomic<std::uint32_t> jobsWritten_{0};
  std::atomic<std::uint32_t> jobsRead_{0};
  std::array<Message, kJobs> replies_{};
  std::atomic<std::uint32_t> repliesWritten_{0};
  std::atomic<std::uint32_t> repliesRead_{0};
};

}  // namespace veltrane::test
