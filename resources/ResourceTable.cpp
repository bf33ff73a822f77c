/*
 * Looks resources up in the compiled-in table by type and number. LoadResource adds messages for a
 * missing or empty entry.
 */
#include "resources/ResourceTable.h"

#include "base/Messages.h"
#include "base/MessageSink.h"

namespace slidewell {

std::optional<ResourceBytes> FindResource(std::string_view type, int number)
{
    // Linear scan up to the entry with a null type; the first match wins.
    for (const detail::ResourceEntry* e = detail::kResources; e->type; ++e) {
        if (e->number == number && type == e->type)
            return ResourceBytes(reinterpret_cast<const std::uint8_t*>(e->data), e->size);
    }
    return std::nullopt;
}

std::optional<ResourceBytes> LoadResource(std::string_view type, int number, MessageSink& messages)
{
    auto found = FindResource(type, number);
    if (!found) {
        messages.ShowMessage("Can't locate the resource");
        return std::nullopt;
    }
    // A zero-size entry counts as a failure here, though FindResource returns it.
    if (found->empty()) {
        messages.ShowMessage(kResourceSizeUnknown);
        return std::nullopt;
    }
    return found;
}

} // namespace slidewell
