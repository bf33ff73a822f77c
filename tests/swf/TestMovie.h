#pragma once
// Whole movies for tests: the movie writer's own assembly around ready JPEG
// pictures instead of picture files, so that tests can play and parse them.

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

} // namespace slidewell::test
