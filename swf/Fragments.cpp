/*
 * Appends binary resource fragments to the movie buffer and stamps a slide's character ids into
 * them. AppendResource loads a fragment and grows the buffer by its size. It copies the fragment
 * to the old end with CopyResource, then PatchFragmentIds overwrites fixed little-endian fields
 * chosen by the fragment id.
 */
#include "swf/Fragments.h"

#include "base/LittleEndian.h"
#include "base/MessageSink.h"
#include "swf/FragmentLayout.h"
#include "swf/MovieBuffer.h"

#include <cstring>

namespace slidewell {

int CopyResource(ResourceBytes resource, std::uint8_t* destination, MessageSink& messages)
{
    // An empty resource counts as a size failure; on success the return value is the number of
    // bytes copied.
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
    const std::size_t start = buffer.bytes.size();
    if (!buffer.Grow(resource->size())) {
        messages.ShowMessage("Mem OverFlow!");
        return -1;
    }
    if (CopyResource(*resource, buffer.bytes.data() + start, messages) < 0) {
        // A failed copy cuts the buffer back to its length before the append, so no partial
        // fragment stays in it.
        buffer.bytes.resize(start);
        return -1;
    }
    PatchFragmentIds(id, index, buffer.bytes.data() + start);
    return 1;
}

void PatchFragmentIds(int id, int index, std::uint8_t* fragment)
{
    // Ids other than the four fragment kinds are left untouched; the sprite's frame-count field
    // receives index itself.
    switch (id) {
    case kShapeFragment:
        PutLe16(fragment + kShapeIdOffset, SlideShapeId(index));
        PutLe16(fragment + kShapeBitmapIdOffset, SlideBitmapId(index)); // its fill
        break;
    case kSpriteFragment:
        // The whole 32-bit sprite length: for up to 7280 slides its high half
        // is 0 as in the template, beyond that a 16-bit field would wrap.
        PutLe32(fragment + kSpriteLengthOffset, static_cast<std::uint32_t>(SlidesSpriteLength(index)));
        PutLe16(fragment + kSpriteIdOffset, SlidesSpriteId(index));
        PutLe16(fragment + kSpriteFrameCountOffset, index);
        break;
    case kFrameFragment:
        PutLe16(fragment + kFrameShapeIdOffset, SlideShapeId(index));
        break;
    case kTailFragment:
        PutLe16(fragment + kTailSpriteIdOffset, SlidesSpriteId(index));
        break;
    default:
        break;
    }
}

} // namespace slidewell
