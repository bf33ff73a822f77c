#pragma once
// An error raised by the presentation engine, carrying the engine's own description.

#include <stdexcept>
#include <string>

namespace slidewell {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& description) : std::runtime_error(description) {}
};

} // namespace slidewell
