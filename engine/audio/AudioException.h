#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A sound file that cannot be read, or an audio file that cannot be written. The message names
// the file and the reason.
class AudioException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
