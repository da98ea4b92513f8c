#pragma once
#include <stdexcept>

namespace engine {

// A recording that cannot be written or played: the message names the file and what is wrong.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
