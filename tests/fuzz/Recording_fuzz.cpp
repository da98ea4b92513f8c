// The recording reader and the frame loop it feeds, under libFuzzer (see RecordingEntry.h for the
// input's form).
#include <cstddef>
#include <cstdint>

#include "RecordingEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fizz::fuzz::ReplayRecordingBytes(data, size);
}
