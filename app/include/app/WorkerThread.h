#pragma once
// Long work off the window's thread, which goes on painting and answering.

#include <functional>

namespace slidewell {

// Runs work on a thread of its own and returns when it has ended; the
// calling thread processes its events meanwhile. What work throws is
// thrown here.
void RunOnWorkerThread(const std::function<void()>& work);

} // namespace slidewell
