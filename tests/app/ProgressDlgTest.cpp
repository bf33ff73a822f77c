/*
 * Tests the progress dialog against a fresh, visible owner window for each slot. The usual order
 * is: construct the dialog, call GoModal, which disables the owner, call SetRange, then drive it
 * with SetPos or StepIt. Cancellation is covered both through posted events that PumpMessages
 * handles and through a watched RunCancelToken reached by direct delivery with no pumping. After a
 * cancel, Window() returns null and the owner comes back only when the dialog is destroyed.
 */
#include "app/ProgressDlg.h"
#include "base/RunCancel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using slidewell::CProgressDlg;

class ProgressDlgTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every slot and cleanup after it. Each test therefore starts with an
    // enabled owner that no earlier dialog has disabled.
    void init()
    {
        owner_ = std::make_unique<QWidget>();
        owner_->resize(600, 400);
        owner_->show();
    }
    void cleanup() { owner_.reset(); }

    // Worked captions: with upper 3, position 2 gives 66.7%, shown as 67%. An upper of 0 leaves
    // the plain title. Positions 1 and 2 out of 1000 both give 0%, which does not change the
    // caption.
    void captionFollowsThePercentage_data()
    {
        QTest::addColumn<int>("upper");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("three steps") << 3 << QList<int>{1, 2, 3}
                                     << QStringList{"Progress [33%]", "Progress [67%]", "Progress [100%]"};
        QTest::newRow("empty range") << 0 << QList<int>{0} << QStringList{"Progress"};
        QTest::newRow("same percent keeps caption") << 1000 << QList<int>{1, 2} << QStringList{"Progress", "Progress"};
    }
    void captionFollowsThePercentage()
    {
        QFETCH(int, upper);
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, captions);
        CProgressDlg progress(owner_.get(), "Progress");
        // GoModal runs before SetRange here, as it does in the other slots that call it.
        progress.GoModal("Progress");
        progress.SetRange(0, upper, 1);
        for (int i = 0; i < positions.size(); ++i) {
            progress.SetPos(positions[i]);
            QCOMPARE(progress.Window()->windowTitle(), captions[i]);
        }
    }

    // No GoModal is called, yet the window is already visible once it is constructed. The numbers
    // follow from a 10 pixel margin and a 390 pixel text width: 10 + 390 = 400 is the button's
    // right edge, and 400 + 10 = 410 is the window width.
    void layoutAndTexts()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.SetStatusText("Loading File:\n/talks/Deck.ppt");
        QCOMPARE(progress.StatusLabel()->text(), QString("Loading File:\n/talks/Deck.ppt"));
        // The caption keeps a leading and a trailing space.
        QCOMPARE(progress.CancelButton()->text(), QString(" Cancel "));
        QCOMPARE(progress.Window()->windowTitle(), QString("Progress"));
        QVERIFY(progress.Window()->isVisible());
        // Text at 10, 390 wide; the button's right edge on the text's; 10 around.
        QCOMPARE(progress.StatusLabel()->geometry().left(), 10);
        QCOMPARE(progress.CancelButton()->geometry().right() + 1, 400);
        QCOMPARE(progress.Bar()->geometry().right() + 1, progress.CancelButton()->x() - 10);
        QCOMPARE(progress.Window()->width(), 410);
        QCOMPARE(progress.Window()->height(), progress.CancelButton()->geometry().bottom() + 1 + 10);
    }

    // StepIt returns the position before the step. With a step of 2, the calls return 0 and then
    // 2, and leave the bar at 4.
    void stepItAdvancesByTheStep()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.SetRange(0, 10, 2);
        QCOMPARE(progress.StepIt(), 0);
        QCOMPARE(progress.StepIt(), 2);
        QCOMPARE(progress.Bar()->value(), 4);
    }

    void escapeCancelsWhilePumping()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.GoModal("Progress");
        QVERIFY(!owner_->isEnabled());
        // The Escape key is posted, not sent, so it stays in the queue until PumpMessages runs.
        // That is why the dialog is not yet cancelled on the next line.
        QCoreApplication::postEvent(progress.Window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!progress.IsCancelled());
        progress.PumpMessages(true);
        QVERIFY(progress.IsCancelled());
        // A cancel during pumping also destroys the dialog's window.
        QVERIFY(!progress.Window());
        // Later calls change nothing and report the stored position.
        QCOMPARE(progress.SetPos(5), 0);
    }

    void escapeIgnoredWhenNotAsked()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.GoModal("Progress");
        QCoreApplication::postEvent(progress.Window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // Passing false lets the posted Escape be consumed without cancelling.
        progress.PumpMessages(false);
        QVERIFY(!progress.IsCancelled());
    }

    void releaseOverCancelCancels()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.GoModal("Progress");
        // Delivered to the window, not the button: the point decides.
        QPushButton* cancel = progress.CancelButton();
        // The button's centre is taken in global coordinates and then mapped into window
        // coordinates. This way the release reaches the window at the point where the button sits.
        const QPointF global = cancel->mapToGlobal(QRectF(cancel->rect()).center());
        QWidget* window = progress.Window();
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, window->mapFromGlobal(global),
                                                            global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        progress.PumpMessages(true);
        QVERIFY(progress.IsCancelled());
    }

    void releaseElsewhereDoesNotCancel()
    {
        CProgressDlg progress(owner_.get(), "Progress");
        progress.GoModal("Progress");
        QWidget* window = progress.Window();
        // The point (2, 2) is near the window's corner and away from the Cancel button.
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(2, 2),
                                                            window->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        progress.PumpMessages(true);
        QVERIFY(!progress.IsCancelled());
    }

    // Beside a conversion on another thread nobody pumps: Escape and Cancel
    // act as they arrive and end the presentation through the run's token.
    void watchedCancelsAskTheRunsToken_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancel") << false;
    }
    void watchedCancelsAskTheRunsToken()
    {
        QFETCH(bool, escape);
        slidewell::RunCancelToken token;
        CProgressDlg progress(owner_.get(), "Progress");
        progress.GoModal("Progress");
        // After WatchForCancel, keyClick and click() are handled as they are delivered. No
        // PumpMessages call is needed, and the cancel is reported to the token as
        // kCancelPresentation.
        progress.WatchForCancel(token);
        if (escape)
            QTest::keyClick(progress.Window(), Qt::Key_Escape);
        else
            progress.CancelButton()->click();
        QVERIFY(progress.IsCancelled());
        QCOMPARE(token.Reason(), slidewell::kCancelPresentation);
    }

    void ownerEnabledAgainOnlyWhenDestroyed()
    {
        auto progress = std::make_unique<CProgressDlg>(owner_.get(), "Progress");
        progress->GoModal("Progress");
        // DisabledOwner reports the widget that GoModal disabled. The dialog's own window stays
        // enabled so that Cancel can still be used.
        QCOMPARE(progress->DisabledOwner(), owner_.get());
        QVERIFY(!owner_->isEnabled());
        QVERIFY(progress->Window()->isEnabled());
        // OnCancel alone leaves the owner disabled. Only resetting the pointer, which destroys the
        // dialog, enables it again.
        progress->OnCancel();
        QVERIFY(!owner_->isEnabled());
        progress.reset();
        QVERIFY(owner_->isEnabled());
    }

private:
    // This member is created in init and destroyed in cleanup. Every dialog in a slot is a local,
    // so it is gone before its owner is destroyed.
    std::unique_ptr<QWidget> owner_;
};

QTEST_MAIN(ProgressDlgTest)
#include "ProgressDlgTest.moc"
