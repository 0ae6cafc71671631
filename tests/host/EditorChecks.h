#pragma once

#include <cstdint>
#include <string>

#include "AudioFixtures.h"

namespace veltrane::host::testing {

// What the editor tests of both builds read of the editor and check of what it recorded.

// The point count as a preset file holds it: 16 bytes a point. (Loading it may add end points.)
std::string PointCountText(std::size_t points);
// The stream position a status line shows, in frames at rate (-1 without one); it is cut to
// hundredths of a second, never ahead.
std::int64_t PositionIn(const std::string& statusLine, int rate);
// The frame logged with the first change notice, or -1.
std::int64_t NoticeFrame(const std::string& output);
// What the editor records of input played in a loop: the input written out `copies` times, as
// `process` streams it through the same preset (in folder, as looped.wav and reference.wav).
Audio ProcessedLoop(const TemporaryFolder& folder, const Audio& input, int copies, const std::string& preset);
// An edit made while the stream played at `before` (or later) and noticed at `notice`, recorded in
// record of the two-channel expected without it: identical up to the edit, heard from the first hop
// of the block after the notice (or the next hop, when the editor held the map's lock then), and
// then plainly another sound.
void ExpectEditHeardFromTheNoticeOn(const Audio& record, const Audio& expected, std::int64_t before,
                                    std::int64_t notice);

}  // namespace veltrane::host::testing
