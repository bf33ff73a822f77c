#pragma once
// Writes one SWF movie file from its description and its slides' frames.

#include "swf/MovieAssembly.h"

#include <span>
#include <string>

namespace slidewell {

class MessageSink;
class ProgressSink;

// Frames already made, shown in their order.
class ReadyFrames final : public FrameSource {
public:
    explicit ReadyFrames(std::span<const SlideFrame> frames) : frames_(frames) {}
    int Count() const override { return static_cast<int>(frames_.size()); }
    const SlideFrame* Frame(int i) override { return &frames_[static_cast<std::size_t>(i - 1)]; }

private:
    std::span<const SlideFrame> frames_;
};

class MovieWriter {
public:
    explicit MovieWriter(MessageSink& messages) : messages_(messages) {}
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Assembles the movie in memory and writes it to outputPath in one
    // piece; the progress steps before each frame. Returns whether the file
    // was written; failures have shown their message, a cancel shows none.
    // A failed or cancelled movie leaves an earlier file of that name as it was.
    bool WriteMovie(const MovieDescription& movie, FrameSource& frames, const std::string& outputPath,
                    ProgressSink& progress);

private:
    MessageSink& messages_;
};

} // namespace slidewell
