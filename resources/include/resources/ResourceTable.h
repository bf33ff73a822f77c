#pragma once
// Resources compiled into the program, looked up by type and number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace slidewell {

class MessageSink;

namespace detail {
struct ResourceEntry {
    const char* type;
    int number;
    const unsigned char* data;
    std::size_t size;
};
// Ends with an entry whose type is null.
extern const ResourceEntry kResources[];
} // namespace detail

using ResourceBytes = std::span<const std::uint8_t>;

// The resource, or nothing when the table has no such type and number.
std::optional<ResourceBytes> FindResource(std::string_view type, int number);

// As FindResource, but a missing or empty resource is reported with the
// system's resource messages ("Can't locate the resource",
// "Can't get the size of resource").
std::optional<ResourceBytes> LoadResource(std::string_view type, int number, MessageSink& messages);

} // namespace slidewell
