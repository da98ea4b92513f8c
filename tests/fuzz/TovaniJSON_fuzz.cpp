// Arbitrary bytes through the reader; whatever value comes out must write and read back, and one
// round later the text must no longer change (integral doubles turn into integers on the first
// pass, broken UTF-8 into U+FFFD, after that everything is stable).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Exceptions.h"
#include "services/TovaniJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TovaniJSON::Value value;
    try {
        value = TovaniJSON::Deserialize(input);
    } catch (const engine::ArgumentException&) {
        return 0;  // a bad \u escape is the one error the reader reports
    }
    if (value.IsNull()) return 0;

    const std::string first = TovaniJSON::Serialize(value);
    const std::string second = TovaniJSON::Serialize(TovaniJSON::Deserialize(first));
    const TovaniJSON::Value again = TovaniJSON::Deserialize(second);
    if (TovaniJSON::Serialize(again) != second) std::abort();
    for (unsigned char c : first)
        if (c < 32 || c > 126) std::abort();  // the writer's output is printable ASCII only
    return 0;
}
