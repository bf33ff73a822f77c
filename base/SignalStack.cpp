#include "base/SignalStack.h"

#include <csignal>
#include <sys/mman.h>

namespace slidewell {

namespace {

// As much as the crash reporter's handler needs: the unwinder and the ELF lookups.
constexpr std::size_t kSignalStackSize = 128 * 1024;

class ThreadSignalStack {
public:
    ThreadSignalStack()
    {
        stack_t current = {};
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        void* memory = ::mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t ours = {};
        ours.ss_sp = memory;
        ours.ss_size = kSignalStackSize;
        if (::sigaltstack(&ours, nullptr) == 0)
            memory_ = memory;
        else
            ::munmap(memory, kSignalStackSize);
    }
    ~ThreadSignalStack()
    {
        if (!memory_)
            return;
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory_, kSignalStackSize);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    void* memory_ = nullptr;
};

} // namespace

void EnableSignalStackForThisThread() noexcept
{
    // Made on the first call in each thread, destroyed as the thread ends.
    thread_local ThreadSignalStack stack;
    (void)stack;
}

} // namespace slidewell
