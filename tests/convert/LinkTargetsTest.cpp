// Slide jumps aimed at the movie's frames or at the slides' own pages.

#include "convert/LinkTargets.h"

#include <gtest/gtest.h>

using namespace slidewell;
using Kind = SlideLink::Kind;

namespace {

// Builds a jump of the given kind. The slide number is 0 unless given, which is used for kinds
// that name no slide.
SlideLink Jump(Kind kind, int slide = 0)
{
    SlideLink l;
    l.kind = kind;
    l.slide = slide;
    return l;
}

} // namespace

// Passing 1 shifts every numbered slide jump by one, so slide 2 becomes 3 and slide 1 becomes 2.
// The relative Next jump keeps its kind.
TEST(LinkTargets, JumpsInOneMovieCountThePagesBeforeTheSlides)
{
    std::vector<SlideFrame> frames(2);
    frames[0].links = {Jump(Kind::Slide, 2), Jump(Kind::Next)};
    frames[1].links = {Jump(Kind::Slide, 1)};
    AimJumpsInMovie(frames, 1);
    EXPECT_EQ(frames[0].links[0].slide, 3);
    EXPECT_EQ(frames[0].links[1].kind, Kind::Next);
    EXPECT_EQ(frames[1].links[0].slide, 2);
}

// Every jump becomes a URL link to a page name. From frame 0, Slide 3 gives c.htm and Next gives
// b.htm. Previous has no page there and is dropped, and the web link keeps its URL and target.
// From the last frame, Last gives c.htm and Previous gives b.htm, while Next runs past the end and
// is dropped.
TEST(LinkTargets, InMoviesOfSingleSlidesJumpsOpenTheSlidesPagesAndPastTheEndsNothing)
{
    std::vector<SlideFrame> frames(3);
    SlideLink web;
    web.url = "https://example.com/";
    web.target = "_blank";
    frames[0].links = {Jump(Kind::Slide, 3), Jump(Kind::Previous), Jump(Kind::Next), web};
    frames[2].links = {Jump(Kind::Last), Jump(Kind::Next), Jump(Kind::Previous)};
    AimJumpsAtPages(frames, {"Intro #1.htm", "b.htm", "c.htm"});

    const auto urls = [](const SlideFrame& f) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SlideLink& l : f.links) {
            EXPECT_EQ(l.kind, Kind::Url);
            out.emplace_back(l.url, l.target);
        }
        return out;
    };
    using Urls = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(urls(frames[0]), (Urls{{"c.htm", ""}, {"b.htm", ""}, {"https://example.com/", "_blank"}}));
    EXPECT_EQ(urls(frames[2]), (Urls{{"c.htm", ""}, {"b.htm", ""}}));
    // A name that needs encoding is encoded in the link: "Intro #1.htm" becomes Intro%20%231.htm.
    frames[1].links = {Jump(Kind::Previous)};
    AimJumpsAtPages(frames, {"Intro #1.htm", "b.htm", "c.htm"});
    EXPECT_EQ(urls(frames[1]), (Urls{{"Intro%20%231.htm", ""}}));
}
