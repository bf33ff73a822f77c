#pragma once
// The slides' jumps aimed at what the movies hold: frames of the one movie,
// or the pages of the movies of single slides.

#include "swf/SlideFrame.h"

#include <string>
#include <vector>

namespace slidewell {

// Jumps to slide N go to frame N + pagesBefore of the movie.
void AimJumpsInMovie(std::vector<SlideFrame>& frames, int pagesBefore);

// In one movie per slide, a jump from slide i goes to targets[j], the page
// (or movie) of slide j, in the movie's own window; a jump past either end is
// dropped.
void AimJumpsAtPages(std::vector<SlideFrame>& frames, const std::vector<std::string>& targets);

} // namespace slidewell
