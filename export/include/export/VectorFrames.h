#pragma once
// The slide frames of a presentation drawn from its PDF pages as vectors.

#include "image/SlidePicture.h"
#include "swf/SlideFrame.h"

#include <string>
#include <vector>

namespace slidewell {

// Each page's vector slide of width x height pixels in frames (one frame per
// page), shared out among `threads` threads (0: one per processor), each
// with its own copy of the document. A page that cannot be drawn as vectors
// keeps no vector slide and gets a line in warnings, to be drawn as a
// picture. False with a description in error when the file cannot be read,
// or with none once the run is cancelled.
bool DrawVectorFrames(const std::string& pdfPath, int width, int height, const FrameFormat& frame, int threads,
                      std::vector<SlideFrame>& frames, std::vector<std::string>& warnings, std::string& error);

} // namespace slidewell
