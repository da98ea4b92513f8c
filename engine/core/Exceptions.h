#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// The game's "argument error"; the game flow catches this kind (and its subclasses) around changes.
class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class KeyNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A missing authored reference or an absent object.
class NullReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace engine
