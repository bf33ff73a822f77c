#pragma once
// Whole movies for tests: the movie writer's own assembly around ready JPEG
// pictures, so that tests can play and parse them, and the ids its
// characters take.

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {
class MessageSink;
struct ConversionSettings;
} // namespace slidewell

namespace slidewell::test {

using ByteVector = std::vector<std::uint8_t>;

// The movie bytes, or an empty vector after a message.
ByteVector AssembleTestMovie(ConversionSettings& settings, const std::vector<std::int32_t>& timings,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages);

// The player's characters take the ids 1 to PlayerCharacters(); slide i
// (from 1) adds its bitmap and its shape after them, and the slides sprite
// of n slides takes the id after the last shape.
int PlayerCharacters();
inline int SlideBitmapId(int slide)
{
    return PlayerCharacters() + 2 * slide - 1;
}
inline int SlideShapeId(int slide)
{
    return PlayerCharacters() + 2 * slide;
}
inline int SlidesSpriteId(int slides)
{
    return PlayerCharacters() + 2 * slides + 1;
}

} // namespace slidewell::test
