#pragma once
// The look of the program's ordinary windows (options, About, progress,
// message boxes), matched to the skin's colours.

class QApplication;

namespace slidewell {

void ApplyProgramStyle(QApplication& app);

} // namespace slidewell
