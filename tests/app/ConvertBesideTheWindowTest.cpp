// The desktop program converts on a thread of its own: its window's events
// keep turning through a whole conversion and through a frozen engine, and
// Cancel, closing the window and a signal each end a conversion that waits
// on a frozen engine.
#include "app/CloseOnSignal.h"
#include "app/MainDlg.h"
#include "base/ProgressSink.h"
#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "export/LibreOfficeEngine.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace slidewell;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::ExportStarted;
using test::ProcessesMentioning;

namespace {

// Fixture decks live in the build tree named by SLIDEWELL_BINARY_DIR, which is read once during
// static initialisation.
const std::string kFixtures = std::string(std::getenv("SLIDEWELL_BINARY_DIR")) + "/tests/export/fixtures";

// When each presentation's progress window closed, on the batch's thread.
struct Ends {
    std::mutex mutex;
    // Pairs of a presentation's last status text and the moment its progress sink was destroyed,
    // in destruction order; front() is the first presentation to end.
    std::vector<std::pair<std::string, Clock::time_point>> at;
};

// Forwards every call to the wrapped sink and records its own end when destroyed, so the test
// learns when each presentation finished and which one it was.
class StampedProgress final : public ProgressSink {
public:
    StampedProgress(std::unique_ptr<ProgressSink> inner, Ends& ends) : inner_(std::move(inner)), ends_(ends) {}
    ~StampedProgress() override
    {
        // The time is taken before locking, so waiting for the mutex does not add to the recorded
        // end.
        const auto now = Clock::now();
        std::lock_guard lock(ends_.mutex);
        ends_.at.emplace_back(status_, now);
    }
    void SetStatusText(const std::string& text) override
    {
        // Keeps the latest status text, which names the presentation, to label the entry written
        // on destruction.
        status_ = text;
        inner_->SetStatusText(text);
    }
    void SetRange(int lower, int upper, int step) override { inner_->SetRange(lower, upper, step); }
    int SetPos(int position) override { return inner_->SetPos(position); }
    int StepIt() override { return inner_->StepIt(); }
    void PumpMessages(bool escapeCancels) override { inner_->PumpMessages(escapeCancels); }
    bool IsCancelled() const override { return inner_->IsCancelled(); }

private:
    std::unique_ptr<ProgressSink> inner_;
    Ends& ends_;
    std::string status_;
};

// Wraps each progress sink the batch creates in a StampedProgress; messages and folder opening go
// straight to the real UI.
class StampingUi final : public BatchUi {
public:
    StampingUi(BatchUi& inner, Ends& ends) : inner_(inner), ends_(ends) {}
    MessageSink& Messages() override { return inner_.Messages(); }
    std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) override
    {
        return std::make_unique<StampedProgress>(inner_.CreateProgress(title), ends_);
    }
    void OpenFolder(const std::string& path) override { inner_.OpenFolder(path); }

private:
    BatchUi& inner_;
    Ends& ends_;
};

// The longest time between two turns of the window's event loop while it runs.
class GapMeter {
public:
    // A 5 ms timer that can only fire while the event loop turns: if the loop stalls for 3 s, the
    // next tick measures a gap of about 3000 ms. last_ starts at construction, so a stall right
    // after start is also caught.
    GapMeter()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            largest_ = std::max(largest_, now - last_);
            last_ = now;
            if (onTick)
                onTick();
        });
        last_ = Clock::now();
        timer_.start();
    }
    long long LargestMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(largest_).count(); }
    // Runs inside every tick, so a test can act from within the window's own event loop.
    std::function<void()> onTick;

private:
    QTimer timer_;
    Clock::time_point last_;
    Clock::duration largest_{};
};

enum class Stop { CancelButton, CloseWindow, Signal };

} // namespace
// Needed so Stop can be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Stop)

class ConvertBesideTheWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Saves the caller's TMPDIR so cleanup can restore it; an empty string stands for unset.
    void initTestCase()
    {
        const char* tmpdir = std::getenv("TMPDIR");
        tmpdir_ = tmpdir ? tmpdir : "";
    }
    void init()
    {
        // Each test gets fresh tmp and out folders; TMPDIR points into tmp so the engine's working
        // files land where ExportStarted and ProcessesMentioning look.
        dir_ = std::make_unique<test::TempDir>();
        tmp_ = *dir_ / "tmp";
        out_ = *dir_ / "out";
        fs::create_directories(tmp_);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        store_.WriteString("OutputDir", out_);
        store_.WriteInt("OpenDest", 0);
        store_.WriteInt("GenHTML", 0);
        // The conversion callback builds its stamping UI and a LibreOffice engine factory with a
        // shared engine per call, so they live only for that batch.
        window_ = std::make_unique<CMainDlg>(store_, [this](const std::vector<std::string>& files,
                                                            const std::string& folder, BatchUi& ui) {
            StampingUi stamping(ui, ends_);
            engine::LibreOfficeOptions options;
            options.documentsPerEngine = engine::kDocumentsPerSharedEngine;
            engine::LibreOfficeFactory engine(options);
            OnConvert(files, folder, store_, stamping, engine);
        });
        window_->SetMessages(&messages_);
        window_->show();
    }
    void cleanup()
    {
        // The window goes first, before TMPDIR is restored and the temporary folder is removed.
        window_.reset();
        messages_ = {};
        ends_.at.clear();
        if (tmpdir_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", tmpdir_.c_str(), 1);
        dir_.reset();
    }

    // A deck of one's own choice (SLIDEWELL_GAP_DECK) measures more slides.
    void eventsKeepTurningThroughAConversion()
    {
        const char* chosen = std::getenv("SLIDEWELL_GAP_DECK");
        const std::string deck = chosen ? chosen : kFixtures + "/twelve.ppt";
        window_->ListBox()->addItem(QString::fromStdString(deck));
        // The meter is created before OnConvert, which returns only when the batch ends, so its
        // ticks cover the whole conversion.
        GapMeter gaps;
        window_->OnConvert();
        qInfo("largest gap between two turns of the window's events: %lld ms (%s)", gaps.LargestMs(), deck.c_str());
        QVERIFY(messages_.shown.empty());
        // The output takes the deck's stem, so twelve.ppt must produce out/twelve.swf.
        QVERIFY(fs::exists(out_ + "/" + fs::path(deck).stem().string() + ".swf"));
        // Generous: a window that waits for the engine stops for seconds.
        QVERIFY(gaps.LargestMs() < 2000);
    }

    void everyCancelEndsAFrozenEngineCall_data()
    {
        QTest::addColumn<Stop>("stop");
        // batchGoesOn says whether main.ppt still converts and the window stays visible after the
        // stop.
        QTest::addColumn<bool>("batchGoesOn");
        QTest::newRow("Cancel") << Stop::CancelButton << true;
        QTest::newRow("window closed") << Stop::CloseWindow << false;
        // Last: a program takes one signal as a request to close.
        QTest::newRow("SIGTERM") << Stop::Signal << false;
    }
    void everyCancelEndsAFrozenEngineCall()
    {
        QFETCH(Stop, stop);
        QFETCH(bool, batchGoesOn);
        if (stop == Stop::Signal)
            CloseOnSignal(*window_);
        // Converted from the last: twelve first, frozen and cancelled.
        for (const char* name : {"main.ppt", "twelve.ppt"})
            window_->ListBox()->addItem(QString::fromStdString(kFixtures + "/" + name));

        GapMeter gaps;
        std::optional<Clock::time_point> frozen, stopped;
        // When the first export shows up in tmp, every process that mentions tmp is frozen with
        // SIGSTOP. Three hundred ms later the chosen stop is issued, exactly once, and the time is
        // kept in stopped.
        gaps.onTick = [&] {
            if (!frozen && ExportStarted(tmp_)) {
                for (pid_t p : ProcessesMentioning(tmp_))
                    ::kill(p, SIGSTOP);
                frozen = Clock::now();
            }
            if (!frozen || stopped || Clock::now() - *frozen < std::chrono::milliseconds(300))
                return;
            stopped = Clock::now();
            // Picks a visible top-level widget named ProgressWindow; if there are several, the
            // last one found wins.
            QWidget* progress = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "ProgressWindow" && w->isVisible())
                    progress = w;
            }
            switch (stop) {
            case Stop::CancelButton:
                QVERIFY(progress);
                // Clicks the first push button in the progress window, taken to be its Cancel.
                progress->findChild<QPushButton*>()->click();
                break;
            case Stop::CloseWindow:
                window_->close();
                break;
            case Stop::Signal:
                ::kill(::getpid(), SIGTERM);
                break;
            }
        };
        window_->OnConvert();

        // Checks that the stop really fired and that the first presentation to end was the frozen
        // twelve.ppt.
        QVERIFY(stopped);
        QVERIFY(!ends_.at.empty());
        QVERIFY(ends_.at.front().first.find("twelve.ppt") != std::string::npos);
        // Latency runs from the stop to the moment twelve.ppt's progress sink was destroyed.
        const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(ends_.at.front().second - *stopped);
        qInfo("frozen engine: presentation ended %lld ms after the cancel; largest gap %lld ms",
              static_cast<long long>(latency.count()), gaps.LargestMs());
        // Ended by the cancel, not before it; generous: the engine's own
        // watchdog would wait ten minutes.
        QVERIFY(latency >= std::chrono::milliseconds(0));
        QVERIFY(latency < std::chrono::seconds(10));
        QVERIFY(gaps.LargestMs() < 2000);
        QVERIFY(messages_.shown.empty());
        QVERIFY(!fs::exists(out_ + "/twelve.swf"));
        // Only Cancel lets the batch go on to main.ppt; a close or a signal ends the batch and
        // hides the window.
        QCOMPARE(fs::exists(out_ + "/main.swf"), batchGoesOn);
        QCOMPARE(window_->isVisible(), batchGoesOn);
        QVERIFY(window_->isEnabled());
        // Waits up to 20 s for every process tied to tmp to be gone, so no frozen engine outlives
        // the test.
        QTRY_VERIFY_WITH_TIMEOUT(ProcessesMentioning(tmp_).empty(), 20000);
    }

private:
    std::unique_ptr<test::TempDir> dir_;
    std::string tmpdir_, tmp_, out_;
    test::MemorySettingsStore store_;
    test::RecordingMessages messages_;
    Ends ends_;
    // Declared last so it is destroyed first, while the store, messages and ends it refers to
    // still exist.
    std::unique_ptr<CMainDlg> window_;
};

// Creates the QApplication and runs each private slot, wrapping each one in init and cleanup.
QTEST_MAIN(ConvertBesideTheWindowTest)
#include "ConvertBesideTheWindowTest.moc"
