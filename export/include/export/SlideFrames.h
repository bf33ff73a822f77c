#pragma once
// The slide pictures of a presentation made from its PDF pages: each page
// drawn at one size, fitted into the movie frame and written as the JPEG the
// movie shows, workFolder/Slide<n>.jpg.

#include <string>

namespace slidewell {

class PdfPages;
struct ConversionSettings;

// Page n+1 is drawn on a thread of its own while page n is fitted and
// encoded. False with a description in error; pictures already written stay.
bool WriteSlideFrames(const PdfPages& pages, int drawWidth, int drawHeight, const std::string& workFolder,
                      const ConversionSettings& settings, std::string& error);

} // namespace slidewell
