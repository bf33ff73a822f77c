#pragma once
// Message texts shown from more than one place, typed here once.

#include "base/TextFormat.h"

#include <cstring>
#include <string>

namespace slidewell {

// A movie being built in memory could not grow.
inline constexpr const char* kMemoryOverflow = "Memory Overflow";

// A picture's pixels could not be allocated.
inline constexpr const char* kCannotAllocateMemory = "Can't allocate memory";

// A built-in resource was found but its size could not be read.
inline constexpr const char* kResourceSizeUnknown = "Can't get the size of resource";

// An output file of a kind ("flash", "html", "autorun") could not be
// written, for a reason in words.
inline std::string OutputFileFailure(const char* kind, const std::string& path, const std::string& reason)
{
    return FormatText("Exception when output %s file %s (%s)!", kind, path.c_str(), reason.c_str());
}

// The same for an errno value.
inline std::string OutputFileFailure(const char* kind, const std::string& path, int error)
{
    return OutputFileFailure(kind, path, std::string(std::strerror(error)));
}

// A picture file could not be read.
inline std::string ImageLoadFailure(const std::string& path)
{
    return FormatText("Can't load image file %s!", path.c_str());
}

// A presentation file holds no bytes.
inline std::string EmptyPresentationMessage(const std::string& path)
{
    return FormatText("PPT file: %s was empty!", path.c_str());
}

} // namespace slidewell
