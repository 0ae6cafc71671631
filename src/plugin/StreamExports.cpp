/*
 * Exported C entry points that drive one effect instance's stream. OpenStream sets the stream up
 * and gives it the module's sound mode, SetStreamCallBack registers the source of blocks, and
 * ProcessStream then pulls a block and passes its channels through the stream. A callback must be
 * set and the stream open before ProcessStream yields any frames.
 */
#include "dsp/SpectralStream.h"
#include "plugin/CEffectInstance.h"
#include "plugin/ExportGuard.h"
#include "plugin/ModuleSound.h"
#include "plugin/StreamGeometry.h"
#include "veltrane/veltrane.h"

using veltrane::plugin::kFrameLength;
using veltrane::plugin::kLatency;

// kFrameLength is a power of two, so OpenStream keeps it as the stream's fftLength.
static_assert((kFrameLength & (kFrameLength - 1)) == 0 && kLatency == VELTRANE_LATENCY,
              "the stream's latency is the one the header promises");

// Returns 0 on normal completion, whereas SetStreamCallBack and CloseStream return 1.
extern "C" int32_t VELTRANE_CALL OpenStream(CEffectInstance* instance, const StreamFormat* format) {
  return veltrane::GuardExport<int32_t>(0, [&] {
    veltrane::plugin::SetUpEffectStream(instance->stream(), format->sampleRate, format->channelCount);
    instance->stream().SetSoundMode(veltrane::plugin::ModuleSound());
    return 0;
  });
}

extern "C" int32_t VELTRANE_CALL SetStreamCallBack(StreamCallBack callback, void* userData,
                                                   CEffectInstance* instance) {
  instance->SetStreamCallBack(callback, userData);
  return 1;
}

extern "C" int32_t VELTRANE_CALL ProcessStream(StreamBuffer* buffer, CEffectInstance* instance) {
  return veltrane::GuardExport<int32_t>(0, [&] {
    if (buffer == nullptr) return 0;
    if (!instance->HasCallBack() || !instance->stream().StreamIsOpen()) {
      // Cleared so that a count left by an earlier call is not taken for new output.
      buffer->processedCount = 0;
      return 0;
    }
    if (!instance->PullBlock(buffer)) {
      buffer->processedCount = 0;
      return 0;
    }
    // An end pointer not beyond the begin pointer, as when both are null, counts as zero channels
    // rather than a negative number.
    const std::ptrdiff_t channels =
        buffer->channelsEnd > buffer->channelsBegin ? buffer->channelsEnd - buffer->channelsBegin : 0;
    instance->stream().ExchangeSamples(buffer->channelsBegin, channels, buffer->frameCount);
    buffer->processedCount = buffer->frameCount;
    return static_cast<int32_t>(buffer->frameCount);
  });
}

extern "C" int32_t VELTRANE_CALL GetDelay(CEffectInstance* instance, int32_t /*unused*/) {
  return static_cast<int32_t>(instance->stream().Latency());
}

// A null instance is accepted and still returns 1.
extern "C" int32_t VELTRANE_CALL CloseStream(CEffectInstance* instance) {
  if (instance != nullptr) instance->stream().ReleaseStreamBuffers();
  return 1;
}
