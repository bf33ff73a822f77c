#pragma once
// The player every movie carries: the loader, the navigation panel and
// their code, from the end of frame 1's actions to frame 4's actions.

#include "swf/CharacterIds.h"
#include "swf/Tags.h"

namespace slidewell::swf {

// The tags, with the player's characters taking the movie's first ids from
// ids, which must not have handed out any yet. Built once per process.
const Bytes& PlayerTags(CharacterIds& ids);

} // namespace slidewell::swf
