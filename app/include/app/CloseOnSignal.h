#pragma once
// SIGINT, SIGTERM and SIGHUP close the desktop program as its Close button
// does: a conversion under way is cancelled at once, and the window closes
// once it has ended. A second signal before then ends the program at once.

class QWidget;

namespace slidewell {

void CloseOnSignal(QWidget& window);

// The signal that closed the program, or 0.
int ClosingSignal();

} // namespace slidewell
