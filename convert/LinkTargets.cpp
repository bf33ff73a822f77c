/*
 * Re-aims slide links once the movie layout is known. Within one movie, slide numbers shift by
 * pagesBefore. Across split movies, every non-URL jump becomes an encoded URL naming its target
 * slide's file, and jumps with no target are removed.
 */
#include "convert/LinkTargets.h"

#include "base/UrlEncoding.h"

#include <algorithm>

namespace slidewell {

void AimJumpsInMovie(std::vector<SlideFrame>& frames, int pagesBefore)
{
    for (SlideFrame& frame : frames) {
        for (SlideLink& link : frame.links) {
            if (link.kind == SlideLink::Kind::Slide)
                link.slide += pagesBefore;
        }
    }
}

void AimJumpsAtPages(std::vector<SlideFrame>& frames, const std::vector<std::string>& targets)
{
    // Frames past the shorter of the two lists keep their links unchanged.
    const int count = int(std::min(frames.size(), targets.size()));
    for (int i = 0; i < count; ++i) {
        std::vector<SlideLink>& links = frames[std::size_t(i)].links;
        for (SlideLink& link : links) {
            int to = -1;
            switch (link.kind) {
            case SlideLink::Kind::Url:
                continue;
            case SlideLink::Kind::Slide:
                // The slide number counts from 1, while targets is indexed from 0.
                to = link.slide - 1;
                break;
            case SlideLink::Kind::Next:
                to = i + 1;
                break;
            case SlideLink::Kind::Previous:
                to = i - 1;
                break;
            case SlideLink::Kind::Last:
                to = count - 1;
                break;
            }
            // Every link becomes a URL. A jump outside 0..count-1 gets an empty one and is erased
            // below: for Next on the last of 3 frames, to is 3, so the link is dropped.
            link.kind = SlideLink::Kind::Url;
            link.target = "";
            link.url = to >= 0 && to < count ? EncodeUrlName(targets[std::size_t(to)]) : std::string();
        }
        // A jump past either end leads nowhere.
        std::erase_if(links, [](const SlideLink& l) { return l.url.empty(); });
    }
}

} // namespace slidewell
