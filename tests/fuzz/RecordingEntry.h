#pragma once
// One recording through the replay's own reader and into a running frame loop, for the fuzzer and
// for the replay of the inputs it found. An input that starts with the recording's magic is taken
// as a whole file; any other input is the frame records of a session after a sound header (a file
// cut before its first checkpoint, whose frames no checksum covers yet: the fuzzer's changes reach
// the frame reader instead of failing a checksum). The reader must refuse what is wrong with a
// message; what it accepts is stepped frame by frame (input, pointer routing, physics, the sound
// mix), each frame with its recorded time, events and clock readings, up to kMaxFramesPlayed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fizz::fuzz {

inline constexpr int kMaxFramesPlayed = 600;

// The header the frame-only inputs follow: a recording's magic, version, header and checksum.
std::string SoundRecordingHeader();

// Always returns 0.
int ReplayRecordingBytes(const std::uint8_t* data, std::size_t size);

}  // namespace fizz::fuzz
