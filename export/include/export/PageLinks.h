#pragma once
// The links of a slide's PDF page made into the movie's links: each kept
// with its action, or dropped with the reason told to the user.

#include "swf/SlideLink.h"

#include <optional>
#include <string>
#include <vector>

namespace slidewell {

// One link annotation of a PDF page.
struct PageLink {
    enum class Action {
        Uri,              // text: the URI
        Page,             // page: from 1
        NamedDestination, // text: a destination the document does not resolve
        Named,            // text: the viewer action (NextPage, PrevPage, FirstPage, LastPage...)
        File,             // text: a file to open or launch
        Other,
    };
    // The area in PDF units, from the page's bottom left corner.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Action action = Action::Other;
    std::string text;
    int page = 0;
};

// What the links of one page are read against.
struct PageLinkContext {
    double pageWidth = 0, pageHeight = 0;
    int slideCount = 0;
    // The slides' names, in slide order, for "#name" links; may be empty.
    std::vector<std::string> slideNames;
};

// The movie's link for `link`, or nullopt with why it is dropped in reason.
std::optional<SlideLink> MapPageLink(const PageLink& link, const PageLinkContext& context, std::string& reason);

// The line telling that link `number` (from 1) of `slide` was dropped.
std::string DroppedLinkLine(int slide, int number, const PageLink& link, const std::string& reason);

} // namespace slidewell
