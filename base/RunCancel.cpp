#include "base/RunCancel.h"

#include <atomic>

namespace slidewell {

namespace {

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");

} // namespace

void RequestRunCancel(int signal) noexcept
{
    int none = 0;
    requested.compare_exchange_strong(none, signal);
}

bool RunCancelRequested() noexcept
{
    return requested.load() != 0;
}

int RunCancelSignal() noexcept
{
    return requested.load();
}

void ClearRunCancel() noexcept
{
    requested.store(0);
}

} // namespace slidewell
