#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A recording that cannot be written or played: the message names the file and what is wrong.
class ReplayError : public std::runtime_error {
public:
    explicit ReplayError(const std::string& what, bool cutShort = false)
        : std::runtime_error(what), cutShort_(cutShort) {}
    // The file ends before anything could be played (a session killed as it began).
    bool CutShort() const { return cutShort_; }

private:
    bool cutShort_;
};

}  // namespace engine
