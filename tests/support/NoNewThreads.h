#pragma once
// Makes every thread started while the guard lives fail to start, as when
// a process or its container has used up its threads: each new thread asks
// for a stack larger than any address space, so std::thread throws
// std::system_error.

#include <pthread.h>

namespace slidewell::test {

class NoNewThreads {
public:
    NoNewThreads()
    {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t(1) << 47);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~NoNewThreads()
    {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    pthread_attr_t saved_;
};

} // namespace slidewell::test
