#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Signals.h"
#include "veltrane/veltrane.h"

namespace veltrane::test {

// A host's side of the pull: the callback hands over whatever block the test has set up.
struct TestHost {
  std::vector<float*> pointers;
  std::uint32_t frameCount = 0;
  bool deliver = true;
  int calls = 0;

  static std::int32_t VELTRANE_CALL Deliver(void* self, StreamBuffer* buffer) {
    auto* host = static_cast<TestHost*>(self);
    ++host->calls;
    if (!host->deliver) return 0;
    buffer->channelsBegin = host->pointers.data();
    buffer->channelsEnd = host->pointers.data() + host->pointers.size();
    buffer->channelsCapacity = buffer->channelsEnd;
    buffer->frameCount = host->frameCount;
    return 1;
  }
};

// Streams `signal` (one vector per block channel) through the stream exports in blocks whose sizes
// come from `nextBlock`, and returns what came back.
template <class ProcessStreamFn>
Channels StreamThrough(ProcessStreamFn processStream, CEffectInstance* instance, TestHost& host,
                       Channels signal, const std::function<std::uint32_t()>& nextBlock) {
  const std::size_t length = signal.empty() ? 0 : signal[0].size();
  for (std::size_t done = 0; done < length;) {
    const std::size_t block = std::min<std::size_t>(nextBlock(), length - done);
    host.pointers.clear();
    for (auto& channel : signal) host.pointers.push_back(channel.data() + done);
    host.frameCount = static_cast<std::uint32_t>(block);
    StreamBuffer buffer{};
    processStream(&buffer, instance);
    done += block;
  }
  return signal;
}

}  // namespace veltrane::test
