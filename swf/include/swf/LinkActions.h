#pragma once
// The action code of the slides' links: each a button over its slide.

#include "swf/SlideLink.h"
#include "swf/Tags.h"

namespace slidewell::swf {

// On pressing a link: the mouse-up that follows is the link's alone, not
// also the player's click to the next or previous slide.
Bytes LinkPressActions();

// On releasing over a link: its URL opened, or its slide shown through the
// player's own navigation. The URL is pushed as data, never made code.
Bytes LinkReleaseActions(const SlideLink& link);

// Frame 1 of the clip holding a slide's links: they act only in the slides
// clip itself, never in the cross-fade's copy of it lying above.
Bytes LinkLayerActions();

} // namespace slidewell::swf
