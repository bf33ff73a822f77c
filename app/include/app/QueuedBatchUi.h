#pragma once
// What a batch on a worker thread reports through: its messages, questions,
// progress windows and folders are handed to the window's thread, which
// owns every window; questions wait there for the user's answer.

#include "convert/BatchUi.h"

#include <memory>

class QObject;

namespace slidewell {

class RunCancelToken;

class QueuedBatchUi final : public BatchUi {
public:
    // Made on the window's thread. window: an object of that thread; inner:
    // the window's own interface, called there only; cancel: what
    // IsCancelled of every progress reads.
    QueuedBatchUi(QObject& window, BatchUi& inner, const RunCancelToken& cancel);
    ~QueuedBatchUi() override;

    MessageSink& Messages() override;
    std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) override;
    void OpenFolder(const std::string& path) override;

private:
    QObject& window_;
    BatchUi& inner_;
    const RunCancelToken& cancel_;
    std::unique_ptr<MessageSink> messages_;
};

} // namespace slidewell
