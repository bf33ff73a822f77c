#include "app/WorkerThread.h"

#include "base/SignalStack.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace slidewell {

void RunOnWorkerThread(const std::function<void()>& work)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        EnableSignalStackForThisThread();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: seen even when the work ends before the loop has begun.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace slidewell
