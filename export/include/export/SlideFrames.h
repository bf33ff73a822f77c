#pragma once
// The slide frames of a presentation made from its PDF pages: each page
// drawn at one size, fitted into the movie frame and encoded as the JPEG the
// movie shows.

#include "image/SlidePicture.h"
#include "swf/SlideFrame.h"

#include <string>
#include <vector>

namespace slidewell {

class PdfPages;

// One frame per page in frames, in page order; frames that already hold a
// vector slide are kept as they are. The pages are shared out
// among `threads` threads (0: one per processor), each with its own copy of
// the document, each drawing, fitting and encoding whole pages. False with a
// description of the earliest failed page in error, or with none once the
// run is cancelled.
bool DrawSlideFrames(const PdfPages& pages, int drawWidth, int drawHeight, const FrameFormat& frame, int threads,
                     std::vector<SlideFrame>& frames, std::string& error);

} // namespace slidewell
