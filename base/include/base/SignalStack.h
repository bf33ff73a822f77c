#pragma once
// Fatal-signal handlers run on an alternate stack, which is per thread: a
// thread without one dies of a stack overflow before anything can report it.

namespace slidewell {

// Gives the calling thread an alternate signal stack, freed when the thread
// ends. Call first thing in every thread body we start; a thread that has one
// already keeps it.
void EnableSignalStackForThisThread() noexcept;

} // namespace slidewell
