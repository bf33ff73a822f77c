#pragma once
// The player's action code: frame 1 set-up and loader, the frame-2 loop,
// the panel's drag code, the button actions and the frame-4 player.

#include "swf/templates/SwfTags.h"

#include <string>
#include <vector>

namespace slidewell::templates {

// Frame 1's constants; the configuration text is constant 4, left empty
// here because the movie writer splices it in.
inline constexpr int kConfigConstant = 4;
std::vector<std::string> FrameOnePool();

// Each block is complete: constant pool (where it has one), actions, ActionEnd.
Bytes FrameOneActions();
Bytes FrameTwoActions();
Bytes PanelActions();
Bytes FrameFourActions();
Bytes NextButtonActions();
Bytes PrevButtonActions();
Bytes AutoplayButtonActions();
Bytes PauseButtonActions();

} // namespace slidewell::templates
