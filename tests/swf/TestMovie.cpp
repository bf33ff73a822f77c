/*
 * Builds whole test movies by wrapping ready JPEG bytes as slide frames and running the movie
 * writer's own description and assembly. It also reads the last id that the player's tags take
 * from a fresh id counter.
 */
#include "tests/swf/TestMovie.h"

#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "swf/CharacterIds.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"
#include "swf/PlayerTags.h"

namespace slidewell::test {

ByteVector AssembleTestMovie(ConversionSettings& settings, const std::vector<std::int32_t>& timings,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages)
{
    std::vector<SlideFrame> frames;
    for (const ByteVector& jpeg : jpegs)
        frames.push_back({jpeg});
    ReadyFrames source(frames);
    ByteVector movie;
    if (!AssembleMovie(DescribeMovie(settings, timings), source, movie, messages))
        return {};
    return movie;
}

int PlayerCharacters()
{
    swf::CharacterIds ids;
    swf::PlayerTags(ids);
    return ids.Last();
}

} // namespace slidewell::test
