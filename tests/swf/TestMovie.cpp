#include "tests/swf/TestMovie.h"

#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/MovieAssembly.h"
#include "swf/MovieBuffer.h"

namespace slidewell::test {

namespace {

class ReadyPictures final : public SlidePictures {
public:
    explicit ReadyPictures(const std::vector<ByteVector>& jpegs) : jpegs_(jpegs) {}
    std::optional<std::span<const std::uint8_t>> Picture(int i) override { return jpegs_[std::size_t(i - 1)]; }

private:
    const std::vector<ByteVector>& jpegs_;
};

} // namespace

ByteVector AssembleTestMovie(ConversionSettings& settings, const SlideExportRecord& record,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages)
{
    ReadyPictures pictures(jpegs);
    MovieBuffer b;
    if (AssembleMovie(b, settings, record, static_cast<int>(jpegs.size()), pictures, messages) < 0)
        return {};
    return std::move(b.bytes);
}

} // namespace slidewell::test
