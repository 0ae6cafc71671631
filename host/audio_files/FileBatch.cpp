#include "audio_files/FileBatch.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio_files/AudioFile.h"
#include "audio_files/ProcessingLoop.h"
#include "command_line/Progress.h"
#include "module/EffectInstance.h"
#include "output_files/FileIdentity.h"
#include "output_files/OutputFormat.h"
#include "output_files/SharedFiles.h"
#include "output_files/TemporaryFiles.h"
#include "platform/AvailableCores.h"
#include "platform/Utf8Path.h"
#include "presets/PresetSilence.h"
#include "presets/PresetStore.h"

namespace veltrane::host {

namespace {

struct FileJob {
  std::string input;
  std::string output;
};

std::vector<FileJob> JobsOf(const Options& options) {
  if (options.outputFolder.empty()) return {FileJob{options.inputs.front(), options.output}};
  std::vector<FileJob> jobs;
  for (const std::string& input : options.inputs) {
    jobs.push_back(FileJob{input, OutputNameFor(input, options.outputFolder, options.container)});
  }
  return jobs;
}

// A look at an input's header for the progress bar; an input that cannot be opened fails in its turn.
SF_INFO Peek(const std::string& path) {
  SF_INFO info{};
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathOf(path), error)) return info;  // a FIFO would wait for a writer
  if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info)) {
    sf_close(file);
    return info;
  }
  return SF_INFO{};
}

// One file's bar counts its seconds, a batch's its files.
Progress ProgressOf(const std::vector<FileJob>& jobs) {
  std::int64_t total = 0;
  int sampleRate = 0;
  for (const FileJob& job : jobs) {
    const SF_INFO info = Peek(job.input);
    total += std::max<sf_count_t>(info.frames, 0);
    if (jobs.size() == 1) sampleRate = info.samplerate;
  }
  return Progress(total, static_cast<int>(jobs.size()), sampleRate);
}

// Makes the instances of the files from the preset's instance, one thread at a time: the module
// expects an instance's main-thread calls one after another.
class InstanceMaker {
 public:
  InstanceMaker(const VeltraneModule& module, const Options& options)
      : preset_(LoadPresetInstance(module, options.source)),
        values_(ReadPresetValues(preset_)),
        name_(DescribeAddress(options.source)) {}

  // A warning when nothing can come out of the preset's curve at the input's rate.
  std::optional<std::string> SilenceWarning(const FileJob& job, int sampleRate) const {
    const std::optional<std::string> reason = SilenceReason(values_, sampleRate);
    if (!reason) return std::nullopt;
    return "veltrane-host: warning: " + name_ + ": " + *reason + "; the output of " + job.input +
           " will be silent\n";
  }

  EffectInstance Make() {
    std::lock_guard<std::mutex> hold(lock_);
    CEffectInstance* copy = nullptr;
    preset_.module().CopySettings(&copy, preset_.get());
    return EffectInstance(preset_.module(), copy);
  }

 private:
  EffectInstance preset_;
  const PresetValues values_;
  const std::string name_;
  std::mutex lock_;
};

void ProcessFile(const VeltraneModule& module, const Options& options, const FileJob& job, int cores,
                 bool cutInTime, InstanceMaker& maker, Progress& progress) {
  AudioReader reader(job.input);
  if (const std::optional<std::string> warning = maker.SilenceWarning(job, reader.sampleRate()))
    progress.Print(stderr, *warning);
  // ProcessAudio writes as many frames as it reads, with or without latency compensation.
  const OutputFormat format =
      ChooseOutputFormat(job.output, options.container, reader, options.sameFormat, reader.frames());
  AudioWriter writer(job.output, reader.channels(), reader.sampleRate(), format);
  const StreamSpread spread = SpreadOver(reader.channels(), cores, cutInTime);
  std::vector<EffectInstance> instances;
  std::vector<CEffectInstance*> handles;
  for (int i = 0; i < spread.groups * spread.lanes; ++i) {
    instances.push_back(maker.Make());
    handles.push_back(instances.back().get());
  }
  StreamSettings settings;
  settings.blockFrames = options.blockFrames;
  settings.compensateLatency = options.compensateLatency;
  const auto start = std::chrono::steady_clock::now();
  std::int64_t frames = 0;
  try {
    frames = ProcessAudio(module, handles, spread, reader, writer, settings, progress);
  } catch (const EffectFailure& failure) {
    throw std::runtime_error(job.input + ": " + failure.what());
  }
  reader.Close();  // the output may replace the input
  const std::int64_t held = writer.Commit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double audioSeconds = static_cast<double>(frames) / reader.sampleRate();
  // An encoding of blocks fills its last one with silence: the file holds more than was processed.
  char filled[96] = "";
  if (held != frames)
    std::snprintf(filled, sizeof filled, " (%lld processed, the encoding's last block filled up)",
                  static_cast<long long>(frames));
  char line[640];
  std::snprintf(line, sizeof line,
                "%s: %lld frames%s, %d channel%s, %d Hz, %.2f s of audio in %.2f s (%.0fx real time)\n",
                job.output.c_str(), static_cast<long long>(held), filled, reader.channels(),
                reader.channels() == 1 ? "" : "s", reader.sampleRate(), audioSeconds, seconds,
                seconds > 0.0 ? audioSeconds / seconds : 0.0);
  // Written to standard output (/dev/stdout, a pipe), the file keeps it for itself.
  const std::optional<FileIdentity> output = IdentityOf(job.output);
  progress.Print(output && output == StandardOutputIdentity() ? stderr : stdout, line);
}

}  // namespace

int ProcessFiles(const VeltraneModule& module, const Options& options, bool coherent) {
  const std::vector<FileJob> jobs = JobsOf(options);
  if (jobs.size() > 1) {
    std::vector<std::string> inputs, outputs;
    for (const FileJob& job : jobs) {
      inputs.push_back(job.input);
      outputs.push_back(job.output);
    }
    RefuseSharedFiles(inputs, outputs);
  }
  InstanceMaker maker(module, options);
  if (!options.outputFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(PathOf(options.outputFolder), error);
    if (error)
      throw std::runtime_error(options.outputFolder + ": cannot make the folder: " + error.message());
  }
  const unsigned threads = options.jobs > 0 ? options.jobs : AvailableCores();
  // Each output being written holds one of the signal handlers' slots.
  const int concurrent = static_cast<int>(std::min<std::size_t>({threads, jobs.size(), kMaxTemporaryFiles}));
  const int cores = std::max(1, static_cast<int>(threads) / concurrent);
  // The coherent sound carries its phases from hop to hop, so a stream started later never catches up
  // with one from the start: only the exact sound's streams are cut in time.
  const bool cutInTime = !coherent;

  Progress progress = ProgressOf(jobs);
  std::atomic<std::size_t> next{0};
  std::atomic<int> failed{0};
  const auto work = [&] {
    for (std::size_t j = next++; j < jobs.size(); j = next++) {
      try {
        ProcessFile(module, options, jobs[j], cores, cutInTime, maker, progress);
      } catch (const std::exception& error) {
        ++failed;
        progress.Print(stderr, std::string("veltrane-host: ") + error.what() + "\n");
      }
      progress.FileDone();
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < concurrent; ++t) pool.emplace_back(work);
    work();
  }
  progress.Finish();
  if (failed > 0 && jobs.size() > 1) {
    std::fprintf(stderr, "veltrane-host: %d of %zu files failed\n", failed.load(), jobs.size());
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace veltrane::host
