#pragma once
// Test-only movie assembly: splices the fragments, a configuration text and
// ready JPEG pictures the way the movie writer does, so that tests can play
// and parse whole movies.

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {
class MessageSink;
struct ConversionSettings;
struct SlideExportRecord;
} // namespace slidewell

namespace slidewell::test {

using ByteVector = std::vector<std::uint8_t>;

// The movie bytes, or an empty vector after a message.
ByteVector AssembleTestMovie(ConversionSettings& settings, const SlideExportRecord& record,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages);

// A baseline JPEG of one solid colour (0xRRGGBB), width x height pixels.
ByteVector SolidJpeg(int width, int height, std::uint32_t rgb);

} // namespace slidewell::test
