#include "convert/PictureMovie.h"

#include "export/PictureFormat.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"

namespace slidewell {

namespace {

// The picture files, each made into a frame when the movie reaches it, so
// that one frame is held at a time.
class PictureFrames final : public FrameSource {
public:
    PictureFrames(const std::vector<std::string>& paths, const FrameFormat& format, MessageSink& messages)
        : paths_(paths), format_(format), messages_(messages)
    {
    }
    int Count() const override { return static_cast<int>(paths_.size()); }
    const SlideFrame* Frame(int i) override
    {
        frame_.jpeg.clear();
        if (!PrepareSlidePicture(work_, paths_[static_cast<std::size_t>(i - 1)], format_, 0, frame_.jpeg,
                                 messages_))
            return nullptr;
        return &frame_;
    }

private:
    const std::vector<std::string>& paths_;
    FrameFormat format_;
    MessageSink& messages_;
    // Reused for every picture.
    RasterImage work_;
    SlideFrame frame_;
};

} // namespace

bool MakeMovieFromPictures(const std::vector<std::string>& paths, ConversionSettings& settings,
                           const std::string& outputPath, ProgressSink& progress, MessageSink& messages)
{
    PictureFrames frames(paths, PictureFormat(settings), messages);
    MovieWriter writer(messages);
    // Without a presentation there are no slide timings.
    return writer.WriteMovie(DescribeMovie(settings, {}), frames, outputPath, progress);
}

} // namespace slidewell
