#include "swf/Fragments.h"

#include "base/MessageSink.h"
#include "swf/MovieBuffer.h"

#include <cstring>

namespace slidewell {

int CopyResource(ResourceBytes resource, std::uint8_t* destination, MessageSink& messages)
{
    if (resource.empty()) {
        messages.ShowMessage("Can't get the size of resource");
        return -1;
    }
    if (!resource.data()) {
        messages.ShowMessage("Can't load the resource!");
        return -1;
    }
    std::memcpy(destination, resource.data(), resource.size());
    return static_cast<int>(resource.size());
}

int AppendResource(int id, int index, MovieBuffer& buffer, MessageSink& messages)
{
    const auto resource = LoadResource("BIN", id, messages);
    if (!resource)
        return -1;
    const int start = buffer.length;
    if (!buffer.Grow(static_cast<int>(resource->size()))) {
        messages.ShowMessage("Mem OverFlow!");
        return -1;
    }
    // Grow already counted the bytes; the copy fills them.
    if (CopyResource(*resource, buffer.bytes + start, messages) < 0) {
        buffer.length = start;
        buffer.allocated = start;
        return -1;
    }
    PatchFragmentIds(id, index, buffer.bytes + start);
    return 1;
}

void PatchFragmentIds(int id, int index, std::uint8_t* fragment)
{
    switch (id) {
    case kShapeFragment:
        PutLe16(fragment + 6, 2 * index + 62);  // shape
        PutLe16(fragment + 19, 2 * index + 61); // bitmap of its fill
        break;
    case kSpriteFragment:
        // The whole 32-bit sprite length: for up to 7280 slides its high half
        // is 0 as in the template, beyond that a 16-bit field would wrap.
        PutLe32(fragment + 2, static_cast<std::uint32_t>(9 * index + 15));
        PutLe16(fragment + 6, 2 * index + 63); // sprite
        PutLe16(fragment + 8, index);          // frame count
        break;
    case kFrameFragment:
        PutLe16(fragment + 5, 2 * index + 62);
        break;
    case kTailFragment:
        PutLe16(fragment + 11, 2 * index + 63);
        break;
    default:
        break;
    }
}

} // namespace slidewell
