#pragma once
// One thread at a time through FreeType's face opening and closing, for
// the whole program; see FontFaceLock.cpp.

namespace slidewell {

// True when the libraries reach the program's FreeType entry points (the
// programs export them by the list FontFaceLock.list), so that documents
// may be drawn side by side.
bool FontFaceLockInEffect();

} // namespace slidewell
