#pragma once
// The progress window of one presentation: status text, a bar and Cancel.

#include "base/ProgressModel.h"
#include "base/ProgressSink.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace slidewell {

class RunCancelToken;

class CProgressDlg : public QObject, public ProgressSink {
    Q_OBJECT
public:
    // Creates the window at once, centred over parent, shown without
    // taking the focus.
    CProgressDlg(QWidget* parent, const std::string& title, bool smooth = false);
    ~CProgressDlg() override;

    // Creates the window if needed, disables the owner and keeps this window usable.
    void GoModal(const std::string& title, bool smooth = false);

    void SetStatusText(const std::string& text) override;
    void SetRange(int lower, int upper, int step) override;
    int SetPos(int position) override;
    int StepIt() override;
    void PumpMessages(bool escapeCancels) override;
    bool IsCancelled() const override { return cancelled_; }

    // For a conversion on another thread, with this window's thread free:
    // Escape and Cancel are watched for all the time, and a cancel also
    // asks the run's token to end the presentation in hand.
    void WatchForCancel(RunCancelToken& token);

    // The window, or null once cancelled.
    QWidget* Window() const { return window_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* StatusLabel() const { return status_; }
    QProgressBar* Bar() const { return bar_; }
    QWidget* DisabledOwner() const { return disabledOwner_; }

    void OnCancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Create(const std::string& title, bool smooth);
    void Layout();
    void ShowQuietly();
    void TakeFocus();

    QPointer<QWidget> parent_;
    QPointer<QWidget> window_;
    // A cancelled window waiting for deletion.
    QPointer<QWidget> closing_;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ProgressModel model_;
    bool cancelled_ = false;
    bool modal_ = false;
    bool escapeCancels_ = false;
    RunCancelToken* token_ = nullptr;
    QPointer<QWidget> disabledOwner_;
};

} // namespace slidewell
