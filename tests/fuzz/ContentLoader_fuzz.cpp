// The content loaders under libFuzzer: scenes, templates, resources, animation controllers and
// clips, level lists and project.json (see ContentLoaderEntry.h for the input's form).
#include <cstddef>
#include <cstdint>

#include "ContentLoaderEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fizz::fuzz::LoadContentText(data, size);
}
