// Which links of a slide's PDF page the movie keeps, what they do, and why
// the others are dropped.

#include "export/PageLinks.h"

#include <gtest/gtest.h>

using namespace slidewell;
using Action = PageLink::Action;
using Kind = SlideLink::Kind;

namespace {

// A page of 800 x 450 units with five slides; the names are what "#Name" links are matched
// against, and slideCount bounds page numbers to 1..5.
PageLinkContext Context()
{
    PageLinkContext c;
    c.pageWidth = 800;
    c.pageHeight = 450;
    c.slideCount = 5;
    c.slideNames = {"Intro", "Second", "Third slide", "Fourth", "Fifth"};
    return c;
}

// The area runs from (100, 50) to (300, 150) in page units; the later tests treat the second and
// fourth values as y1 and y2, with y rising from the page's bottom.
PageLink Link(Action action, std::string text, int page = 0)
{
    return {100, 50, 300, 150, action, std::move(text), page};
}

} // namespace

TEST(PageLinks, KeptLinksKeepTheirActionAndTarget)
{
    struct Case {
        PageLink link;
        Kind kind;
        std::string url, target;
        int slide;
    };
    // Web addresses, relative paths and File actions open with target "_blank", while mailto: gets
    // no target. "#Third%20slide" is decoded before it is matched, so it finds slide 3, and slide
    // numbers count from 1. FirstPage becomes a jump to slide 1, while LastPage keeps a kind of
    // its own.
    const Case cases[] = {
        {Link(Action::Uri, "https://example.com/a?b=1&c=2"), Kind::Url, "https://example.com/a?b=1&c=2", "_blank", 0},
        {Link(Action::Uri, "HTTP://example.com/"), Kind::Url, "HTTP://example.com/", "_blank", 0},
        {Link(Action::Uri, "mailto:team@example.com"), Kind::Url, "mailto:team@example.com", "", 0},
        {Link(Action::Uri, "notes/plan.pdf"), Kind::Url, "notes/plan.pdf", "_blank", 0},
        {Link(Action::Uri, "a/../b.txt"), Kind::Url, "a/../b.txt", "_blank", 0},
        {Link(Action::File, "handout.odt"), Kind::Url, "handout.odt", "_blank", 0},
        {Link(Action::Uri, "#Third%20slide"), Kind::Slide, "", "", 3},
        {Link(Action::Uri, "#Fifth"), Kind::Slide, "", "", 5},
        {Link(Action::Page, "", 2), Kind::Slide, "", "", 2},
        {Link(Action::Named, "NextPage"), Kind::Next, "", "", 0},
        {Link(Action::Named, "PrevPage"), Kind::Previous, "", "", 0},
        {Link(Action::Named, "FirstPage"), Kind::Slide, "", "", 1},
        {Link(Action::Named, "LastPage"), Kind::Last, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.text);
        std::string reason;
        // A fresh context is built for every call, so nothing that MapPageLink might keep carries
        // between cases.
        const std::optional<SlideLink> link = MapPageLink(c.link, Context(), reason);
        ASSERT_TRUE(link) << reason;
        EXPECT_EQ(link->kind, c.kind);
        EXPECT_EQ(link->url, c.url);
        EXPECT_EQ(link->target, c.target);
        EXPECT_EQ(link->slide, c.slide);
    }
}

TEST(PageLinks, TheAreaBecomesFractionsFromTheTopLeftWithinTheSlide)
{
    std::string reason;
    PageLink link = Link(Action::Page, "", 1);
    const std::optional<SlideLink> kept = MapPageLink(link, Context(), reason);
    ASSERT_TRUE(kept);
    // Worked: left = 100 / 800 = 0.125 and right = 300 / 800 = 0.375. Top and bottom are flipped,
    // since the page's y rises upward while the slide's fraction grows downward: top = 1 - 150 /
    // 450 ≈ 0.667.
    EXPECT_DOUBLE_EQ(kept->left, 0.125);
    EXPECT_DOUBLE_EQ(kept->right, 0.375);
    EXPECT_DOUBLE_EQ(kept->top, 1 - 150.0 / 450);
    EXPECT_DOUBLE_EQ(kept->bottom, 1 - 50.0 / 450);

    // Part of it below the page: cut at the slide's edge; all of it: dropped.
    link.y1 = -90;
    const std::optional<SlideLink> cut = MapPageLink(link, Context(), reason);
    ASSERT_TRUE(cut);
    EXPECT_DOUBLE_EQ(cut->bottom, 1.0);
    link.y2 = -10;
    EXPECT_FALSE(MapPageLink(link, Context(), reason));
    EXPECT_EQ(reason, "its area lies outside the slide.");
}

TEST(PageLinks, DroppedLinksSayWhy)
{
    const std::string outside = "the file lies outside the presentation's folder.";
    const std::string script = "script links could run code in the viewer's browser.";
    // The scheme test ignores case, as "JavaScript:" shows. Paths that climb out of the folder are
    // refused even when written as "a/../../b" or percent-encoded as "%2e%2e". Absolute paths and
    // file: URLs count as outside for both Uri and File actions. The long case is 20 + 2100 bytes,
    // which is over 2048. Pages 0 and 6 fall outside 1..5.
    const std::pair<PageLink, std::string> cases[] = {
        {Link(Action::Uri, "javascript:alert(1)"), script},
        {Link(Action::Uri, "JavaScript:alert(1)"), script},
        {Link(Action::Uri, "vbscript:msgbox"), script},
        {Link(Action::Uri, "data:text/html,<b>x</b>"), "data: links are not kept."},
        {Link(Action::Uri, "file:///etc/passwd"), outside},
        {Link(Action::Uri, "../../etc/passwd"), outside},
        {Link(Action::Uri, "a/../../b"), outside},
        {Link(Action::Uri, "%2e%2e/secret"), outside},
        {Link(Action::Uri, "/etc/passwd"), outside},
        {Link(Action::File, "/usr/bin/xterm"), outside},
        {Link(Action::File, "file:///usr/bin/xterm"), outside},
        {Link(Action::Uri, "ftp://example.com/f"), "the movie opens no ftp: links."},
        {Link(Action::Uri, "https://example.com/\nx"), "the link holds control characters."},
        {Link(Action::Uri, "https://example.com/" + std::string(2100, 'a')), "links longer than 2048 bytes are not kept."},
        {Link(Action::Uri, "#Sixth"), "no slide of that name is known."},
        {Link(Action::Page, "", 6), "the presentation has no slide 6."},
        {Link(Action::Page, "", 0), "the presentation has no slide 0."},
        {Link(Action::NamedDestination, "chapter"), "its destination is not in the presentation."},
        {Link(Action::Named, "Print"), "the movie has no viewer action Print."},
        {Link(Action::Other, ""), "the movie cannot do what the link does."},
    };
    // Each case also checks the exact reason text, because these lines are shown to the user.
    for (const auto& [link, why] : cases) {
        SCOPED_TRACE(link.text.substr(0, 40));
        std::string reason;
        EXPECT_FALSE(MapPageLink(link, Context(), reason));
        EXPECT_EQ(reason, why);
    }
}

TEST(PageLinks, TheDroppedLineNamesSlideLinkAndAShortenedText)
{
    // The link's text is put in parentheses only when it is non-empty, which is why the Page link,
    // whose text is empty, has none.
    EXPECT_EQ(DroppedLinkLine(2, 3, Link(Action::Uri, "javascript:alert(1)"), "why."),
              "Slide 2, link 3 (javascript:alert(1)) is not in the movie: why.");
    EXPECT_EQ(DroppedLinkLine(1, 1, Link(Action::Page, "", 9), "why."), "Slide 1, link 1 is not in the movie: why.");
    const std::string line = DroppedLinkLine(1, 1, Link(Action::Uri, "data:\n" + std::string(100, 'x')), "why.");
    // The newline becomes "?", and the text is cut to 60 characters ("data:", "?" and 54 x's)
    // followed by "...".
    EXPECT_EQ(line, "Slide 1, link 1 (data:?" + std::string(54, 'x') + "...) is not in the movie: why.");
}
