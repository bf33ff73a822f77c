#include "app/QueuedBatchUi.h"

#include "base/MessageSink.h"
#include "base/ProgressModel.h"
#include "base/ProgressSink.h"
#include "base/RunCancel.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace slidewell {
namespace {

// Runs work on the window's thread and waits until it has run.
template <typename Work>
void OnWindowThread(QObject& window, Work&& work)
{
    QMetaObject::invokeMethod(&window, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

class QueuedMessages final : public MessageSink {
public:
    QueuedMessages(QObject& window, MessageSink& inner) : window_(window), inner_(inner) {}

    void ShowMessage(const std::string& text) override
    {
        OnWindowThread(window_, [&] { inner_.ShowMessage(text); });
    }

    bool AskYesNo(const std::string& text) override
    {
        bool yes = false;
        OnWindowThread(window_, [&] { yes = inner_.AskYesNo(text); });
        return yes;
    }

private:
    QObject& window_;
    MessageSink& inner_;
};

// The worker's side of a progress window. Updates are posted without
// waiting, in order; pumping is the window thread's own business, and a
// cancel is read from the run's token.
class QueuedProgress final : public ProgressSink {
public:
    QueuedProgress(QObject& window, std::shared_ptr<ProgressSink> inner, const RunCancelToken& cancel,
                   const std::string& title)
        : window_(window), inner_(std::move(inner)), cancel_(cancel), model_(title)
    {
    }

    ~QueuedProgress() override
    {
        // Closed before the batch goes on, so that the next window finds
        // the owner as this one found it.
        OnWindowThread(window_, [this] { inner_.reset(); });
    }

    void SetStatusText(const std::string& text) override
    {
        Post([text](ProgressSink& p) { p.SetStatusText(text); });
    }

    void SetRange(int lower, int upper, int step) override
    {
        model_.SetRange(lower, upper, step);
        Post([=](ProgressSink& p) { p.SetRange(lower, upper, step); });
    }

    int SetPos(int position) override
    {
        bool changed = false;
        const int previous = model_.SetPos(position, changed);
        Post([position](ProgressSink& p) { p.SetPos(position); });
        return previous;
    }

    int StepIt() override { return SetPos(model_.NextStepPosition()); }

    void PumpMessages(bool) override {}

    bool IsCancelled() const override { return cancel_.Requested(); }

private:
    template <typename Update>
    void Post(Update update)
    {
        // The window keeps the sink alive until every update sent before has run.
        QMetaObject::invokeMethod(
            &window_, [inner = inner_, update] { update(*inner); }, Qt::QueuedConnection);
    }

    QObject& window_;
    std::shared_ptr<ProgressSink> inner_;
    const RunCancelToken& cancel_;
    ProgressModel model_;
};

} // namespace

QueuedBatchUi::QueuedBatchUi(QObject& window, BatchUi& inner, const RunCancelToken& cancel)
    : window_(window), inner_(inner), cancel_(cancel),
      messages_(std::make_unique<QueuedMessages>(window, inner.Messages()))
{
}

QueuedBatchUi::~QueuedBatchUi() = default;

MessageSink& QueuedBatchUi::Messages()
{
    return *messages_;
}

std::unique_ptr<ProgressSink> QueuedBatchUi::CreateProgress(const std::string& title)
{
    std::shared_ptr<ProgressSink> inner;
    OnWindowThread(window_, [&] { inner = inner_.CreateProgress(title); });
    return std::make_unique<QueuedProgress>(window_, std::move(inner), cancel_, title);
}

void QueuedBatchUi::OpenFolder(const std::string& path)
{
    OnWindowThread(window_, [&] { inner_.OpenFolder(path); });
}

} // namespace slidewell
