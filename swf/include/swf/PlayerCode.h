#pragma once
// The player's action code: frame 1 set-up and loader, the frame-2 loop,
// the panel's drag code, the button actions and the frame-4 player.

#include "swf/Tags.h"

#include <string>
#include <vector>

namespace slidewell::swf {

// Frame 1's constants; the configuration text is constant 4.
inline constexpr int kConfigConstant = 4;
std::vector<std::string> FrameOnePool(const std::string& config);

// Each block is complete: constant pool (where it has one), actions, ActionEnd.
// Frame 1 carries the configuration text in its pool; a text too long for
// the pool throws SwfRangeError.
Bytes FrameOneActions(const std::string& config);
Bytes FrameTwoActions();
Bytes PanelActions();
Bytes FrameFourActions();
Bytes NextButtonActions();
Bytes PrevButtonActions();
Bytes AutoplayButtonActions();
Bytes PauseButtonActions();

} // namespace slidewell::swf
