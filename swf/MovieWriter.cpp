/*
 * Assembles a movie while driving a progress display, then writes it to the output path in one
 * atomic step.
 */
#include "swf/MovieWriter.h"

#include "base/Messages.h"
#include "base/AtomicFile.h"
#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"

#include <cstring>
#include <string_view>

namespace slidewell {
namespace {

// Steps the progress before each frame and stops on a cancel.
class SteppedFrames final : public FrameSource {
public:
    SteppedFrames(FrameSource& frames, ProgressSink& progress) : frames_(frames), progress_(progress) {}
    int Count() const override { return frames_.Count(); }
    const SlideFrame* Frame(int i) override
    {
        // Before each frame is fetched, the progress steps, messages are pumped and a cancel is
        // checked. A null frame makes assembly return false, so no file is written.
        progress_.StepIt();
        progress_.PumpMessages(true);
        if (progress_.IsCancelled())
            return nullptr;
        return frames_.Frame(i);
    }

private:
    FrameSource& frames_;
    ProgressSink& progress_;
};

} // namespace

bool MovieWriter::WriteMovie(const MovieDescription& movie, FrameSource& frames, const std::string& outputPath,
                             ProgressSink& progress)
{
    SteppedFrames stepped(frames, progress);
    std::vector<std::uint8_t> bytes;
    if (!AssembleMovie(movie, stepped, bytes, messages_))
        return false;
    // A non-zero result is an error code, shown in the failure message together with the output
    // path.
    if (int error = WriteFileAtomically(outputPath,
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        messages_.ShowMessage(OutputFileFailure("flash", outputPath, error));
        return false;
    }
    return true;
}

} // namespace slidewell
