#pragma once
// The slide pictures of a presentation made from its PDF pages: each page
// drawn at one size, fitted into the movie frame and written as the JPEG the
// movie shows, workFolder/Slide<n>.jpg.

#include <string>

namespace slidewell {

class PdfPages;
struct ConversionSettings;

// The pages are shared out among settings.PictureThreads threads, each with
// its own copy of the document, each drawing, fitting and encoding whole
// pages. False with a description of the earliest failed page in error, or
// with none once the run is cancelled; pictures already written stay.
bool WriteSlideFrames(const PdfPages& pages, int drawWidth, int drawHeight, const std::string& workFolder,
                      const ConversionSettings& settings, std::string& error);

} // namespace slidewell
