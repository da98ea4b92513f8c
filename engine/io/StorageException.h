#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// The player's files could not be opened, read or written. The message names the path and the reason;
// callers must not fall back to a fresh store, which would later overwrite the player's file.
class StorageException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
