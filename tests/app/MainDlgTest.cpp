/*
 * Drives the main window without real file dialogs or real conversion. FakeDialogs hands out
 * scripted answers and counts how often it is asked. A recording message sink captures what is
 * shown and answers questions from a queue. The conversion callback passed to CMainDlg only
 * records its inputs, then runs an optional batch hook. Each case gets a fresh temporary folder,
 * settings store and window from init(). cleanup() clears every scripted answer, so cases never
 * see each other's leftovers. The checks cover layout, button shapes, window dragging, list
 * editing, project save/open, output folder choice, keys, help and the threaded conversion.
 */
#include "app/MainDlg.h"
#include "app/MainDlgDialogs.h"
#include "app/PictureButton.h"
#include "base/ProgressSink.h"
#include "convert/BatchUi.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <deque>

using namespace slidewell;

namespace {

class FakeDialogs : public MainDlgDialogs {
public:
    // Each call takes the next scripted answer. Once the queue is empty, the call returns nullopt,
    // which the window handles as a cancelled dialog.
    std::optional<std::string> AskSaveProjectPath() override { return Next(savePaths, saveAsked); }
    std::optional<std::string> AskOpenProjectPath() override { return Next(openPaths, openAsked); }
    std::vector<std::string> AskPresentations() override { return presentations; }
    std::optional<std::string> AskOutputFolder() override { return folder; }

    std::deque<std::optional<std::string>> savePaths, openPaths;
    std::vector<std::string> presentations;
    std::optional<std::string> folder;
    int saveAsked = 0, openAsked = 0;

private:
    // The ask counter goes up even when the queue is empty, so a test can check that a dialog was
    // asked for and cancelled.
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& q, int& asked)
    {
        ++asked;
        if (q.empty())
            return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};

// Builds the paths "/talks/deck1.ppt" up to "/talks/deckN.ppt". For n ≤ 0 the list is empty.
std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i)
        v.push_back("/talks/deck" + std::to_string(i) + ".ppt");
    return v;
}

} // namespace

class MainDlgTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        temp_ = std::make_unique<test::TempDir>();
        store_ = std::make_unique<test::MemorySettingsStore>();
        // The stored output folder does not exist yet. startUp checks that the window creates it.
        store_->WriteString("OutputDir", *temp_ / "out");
        // The conversion callback records the files and folder the window passes in. If a test set
        // batch_, it then runs it with the window's BatchUi.
        window_ = std::make_unique<CMainDlg>(*store_, [this](const std::vector<std::string>& files,
                                                             const std::string& folder, BatchUi& ui) {
            convertedFiles_ = files;
            convertedFolder_ = folder;
            if (batch_)
                batch_(ui);
        });
        window_->SetMessages(&messages_);
        window_->SetDialogs(&dialogs_);
    }
    void cleanup()
    {
        // The window is destroyed before the message sink and dialogs it holds pointers to are
        // reset.
        window_.reset();
        messages_ = {};
        dialogs_ = {};
        batch_ = nullptr;
    }

    void startUp()
    {
        QCOMPARE(window_->windowTitle(), QString("Slidewell"));
        // The window is 594×404, and both layout and hit tests below rely on these exact
        // rectangles.
        QCOMPARE(window_->geometry(), QRect(0, 0, 594, 404));
        QCOMPARE(window_->ListBox()->geometry(), QRect(238, 99, 335, 225));
        QCOMPARE(window_->ListBox()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(window_->OutputLabel()->geometry(), QRect(244, 364, 300, 20));
        QCOMPARE(window_->OutputLabel()->text(), QString::fromStdString(*temp_ / "out"));
        // The missing output folder is made.
        QVERIFY(QFileInfo(QString::fromStdString(*temp_ / "out")).isDir());
        QVERIFY(!window_->IsModified());
    }

    void buttons_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QPoint>("position");
        // Each row gives a control id, its tooltip and its top-left corner in window coordinates.
        QTest::newRow("minimize") << 1000 << "Minimize" << QPoint(519, 13);
        QTest::newRow("close") << 1018 << "Close" << QPoint(549, 13);
        QTest::newRow("new") << 1007 << "Create an empty list of files" << QPoint(21, 96);
        QTest::newRow("open") << 1012 << "Open a previous saved list of files" << QPoint(86, 96);
        QTest::newRow("save") << 1013 << "Save the current list of files" << QPoint(149, 96);
        QTest::newRow("add") << 1014 << "Add PowerPoint files to the list" << QPoint(21, 164);
        QTest::newRow("remove") << 1015 << "Remove the selected files" << QPoint(109, 164);
        QTest::newRow("convert") << 1016 << "Start the converting process" << QPoint(39, 232);
        QTest::newRow("options") << 1038 << "Conversion options" << QPoint(119, 284);
        QTest::newRow("about") << 1008 << "About" << QPoint(18, 349);
        QTest::newRow("help") << 1009 << "Help" << QPoint(71, 349);
        QTest::newRow("browse") << 1006 << "Browse the destination folder" << QPoint(543, 357);
    }
    void buttons()
    {
        QFETCH(int, id);
        QFETCH(QString, tooltip);
        QFETCH(QPoint, position);
        PictureButton* button = window_->Button(id);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), tooltip);
        QCOMPARE(button->pos(), position);
        // Shaped by its mask, and sized by it.
        QVERIFY(!button->Shape().isEmpty());
        // A button's size must equal the bounding box of its mask region.
        QCOMPARE(button->Shape().boundingRect().size(), button->size());
    }

    void shapeCutsTheBlackCorners()
    {
        const QRegion shape = window_->Shape();
        QVERIFY(!shape.isEmpty());
        // (0,0) and (592,402) lie in the cut-off corners of the 594×404 window, so they are
        // outside the shape. Points in the middle of the window are inside it.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(592, 402)));
        QVERIFY(shape.contains(QPoint(300, 200)));
        QVERIFY(shape.contains(QPoint(100, 200)));
    }

    void draggingAFreePointMovesTheWindow()
    {
        window_->show();
        const QPoint start(400, 40), moved(440, 65);
        // Each event carries both a local and a global position, so the window can follow the
        // pointer in screen coordinates.
        auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(pos), QPointF(window_->mapToGlobal(pos)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(window_.get(), &event);
        };
        const QPoint before = window_->pos();
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, moved, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, moved, Qt::NoButton);
        // Pressing at (400,40) and releasing at (440,65) moves the window by (40,25).
        QCOMPARE(window_->pos(), before + (moved - start));
    }

    void addKeepsToTheLimit_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("messages");
        // Columns: lines already present, lines chosen in the dialog, lines expected after, and
        // messages expected. The list is capped at 100.
        QTest::newRow("room for all") << 0 << 2 << 2 << 0;
        // 99 + 3 fills the list to 100. The two extra files are dropped and one notice is shown.
        QTest::newRow("99 plus 3") << 99 << 3 << 100 << 1;
        QTest::newRow("full") << 100 << 1 << 100 << 1;
        // A list already past 100, as loaded from a project, is left at 120 and not trimmed, yet
        // the notice still appears.
        QTest::newRow("from a project beyond 100") << 120 << 2 << 120 << 1;
        // Choosing nothing adds nothing, shows nothing and leaves the list unmodified.
        QTest::newRow("cancelled") << 5 << 0 << 5 << 0;
    }
    void addKeepsToTheLimit()
    {
        QFETCH(int, before);
        QFETCH(int, chosen);
        QFETCH(int, after);
        QFETCH(int, messages);
        for (const std::string& line : Numbered(before))
            window_->ListBox()->addItem(QString::fromStdString(line));
        dialogs_.presentations = Numbered(chosen);
        window_->OnAdd();
        QCOMPARE(window_->ListBox()->count(), after);
        QCOMPARE(int(messages_.shown.size()), messages);
        if (messages)
            QCOMPARE(messages_.shown[0], std::string("Only the first 100 ppt will be added."));
        // The modified mark is set only when the count actually grew.
        QCOMPARE(window_->IsModified(), after > before);
    }

    void addKeepsDuplicatesInOrderAndNamesByteForByte()
    {
        // The last one is Latin-1, not UTF-8: converted under its own bytes.
        dialogs_.presentations = {"/b.ppt", "/a.pps", "/b.ppt", "/Pr\xC3\xA4sentation.odp", "/caf\xE9.pptx"};
        window_->OnAdd();
        QCOMPARE(window_->Lines(), dialogs_.presentations);
    }

    void removeDeletesTheSelectedLines()
    {
        dialogs_.presentations = Numbered(6);
        window_->OnAdd();
        // No save path is queued, so the save dialog returns nullopt and the list stays marked
        // modified.
        window_->OnSaveList(); // nothing chosen: the mark stays
        // Rows 1 and 4 are deck2 and deck5.
        window_->ListBox()->item(1)->setSelected(true);
        window_->ListBox()->item(4)->setSelected(true);
        window_->OnRemove();
        QCOMPARE(window_->Lines(), (std::vector<std::string>{"/talks/deck1.ppt", "/talks/deck3.ppt",
                                                             "/talks/deck4.ppt", "/talks/deck6.ppt"}));
        QVERIFY(window_->IsModified());
    }

    void removeWithoutSelectionSaysSo()
    {
        dialogs_.presentations = Numbered(2);
        window_->OnAdd();
        window_->OnRemove();
        QCOMPARE(messages_.shown, std::vector<std::string>{"Please select the file(s) first!"});
        QCOMPARE(window_->ListBox()->count(), 2);
    }

    void newList_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("savedFirst");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("saveChosen");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("fileWritten");
        // Columns: lines added, whether a save happened first, the answer to the save question,
        // whether a path is chosen in the save dialog, the expected number of questions, and
        // whether the project file appears.
        QTest::newRow("empty list never asks") << 0 << false << true << true << 0 << false;
        QTest::newRow("saved list never asks") << 3 << true << true << true << 0 << false;
        QTest::newRow("No empties without saving") << 3 << false << false << true << 1 << false;
        QTest::newRow("Yes saves then empties") << 3 << false << true << true << 1 << true;
        // Answering Yes and then cancelling the save dialog still empties the list, and no file is
        // written.
        QTest::newRow("Yes then cancelled save still empties") << 3 << false << true << false << 1 << false;
    }
    void newList()
    {
        QFETCH(int, lines);
        QFETCH(bool, savedFirst);
        QFETCH(bool, answer);
        QFETCH(bool, saveChosen);
        QFETCH(int, questions);
        QFETCH(bool, fileWritten);
        const std::string project = *temp_ / "list.sdj";
        dialogs_.presentations = Numbered(lines);
        window_->OnAdd();
        if (savedFirst) {
            // This path is used by the save below, so the path queued next is the one OnNewList's
            // save receives.
            dialogs_.savePaths.push_back(*temp_ / "first.sdj");
            window_->OnSaveList();
            QVERIFY(!window_->IsModified());
        }
        messages_.answers.push_back(answer);
        // A nullopt entry makes the save dialog answer as cancelled.
        dialogs_.savePaths.push_back(saveChosen ? std::optional<std::string>(project) : std::nullopt);
        window_->OnNewList();
        QCOMPARE(int(messages_.asked.size()), questions);
        if (questions)
            QCOMPARE(messages_.asked[0], std::string("File list was not saved, do you want to save it now?"));
        QCOMPARE(QFileInfo::exists(QString::fromStdString(project)), fileWritten);
        QCOMPARE(window_->ListBox()->count(), 0);
        QVERIFY(!window_->IsModified());
    }

    void saveAndOpenRoundTrip()
    {
        const std::string a = *temp_ / "a.ppt", b = *temp_ / "b.pps";
        test::WriteFileBytes(a, "x");
        test::WriteFileBytes(b, "x");
        dialogs_.presentations = {a, b};
        window_->OnAdd();
        dialogs_.savePaths.push_back(*temp_ / "p.sdj");
        window_->OnSaveList();
        QVERIFY(!window_->IsModified());
        // The list was just saved, so emptying it asks no question. The check that asked stays
        // empty confirms this.
        window_->OnNewList();
        dialogs_.openPaths.push_back(*temp_ / "p.sdj");
        window_->OnOpenList();
        QCOMPARE(window_->Lines(), (std::vector<std::string>{a, b}));
        QVERIFY(!window_->IsModified());
        QVERIFY(messages_.asked.empty());
    }

    void browseStoresTheFolderAtOnce()
    {
        // A cancelled folder dialog keeps the stored folder.
        dialogs_.folder = std::nullopt;
        window_->OnBrowse();
        QCOMPARE(store_->ReadString("OutputDir", ""), *temp_ / "out");
        dialogs_.folder = *temp_ / "movies";
        window_->OnBrowse();
        QCOMPARE(window_->OutputLabel()->text(), QString::fromStdString(*temp_ / "movies"));
        // A chosen folder is written to the store right away, with no separate confirm step.
        QCOMPARE(store_->ReadString("OutputDir", ""), *temp_ / "movies");
    }

    void enterAndEscapeDoNotClose()
    {
        window_->show();
        // Return, Enter and Escape must not close the window. Only the close button hides it, and
        // it asks nothing.
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(window_.get(), Qt::Key(key));
            QVERIFY(window_->isVisible());
        }
        window_->Button(CMainDlg::IdClose)->click();
        QVERIFY(!window_->isVisible());
        QVERIFY(messages_.asked.empty());
    }

    void closeRequestEndsWithoutQuestions()
    {
        dialogs_.presentations = Numbered(2);
        window_->OnAdd();
        window_->show();
        // The list has unsaved lines, yet a close request succeeds without a question or a
        // message.
        QVERIFY(window_->close());
        QVERIFY(!window_->isVisible());
        QVERIFY(messages_.asked.empty() && messages_.shown.empty());
    }

    void helpWithoutTheFileSaysSo()
    {
        window_->show();
        window_->OnHelp();
        QTest::keyClick(window_.get(), Qt::Key_F1);
        // Both the help button's handler and F1 report the missing help file, which gives two
        // identical messages.
        QCOMPARE(messages_.shown, (std::vector<std::string>(2, "Can't find the help file - Quillant.chm!")));
    }

    void convertRunsTheBatchWithAProgressWindowPerPresentation()
    {
        dialogs_.presentations = {"/a.ppt", "/b.ppt"};
        window_->OnAdd();
        window_->show();
        std::vector<bool> enabledDuring;
        std::vector<QString> captions;
        QThread* batchThread = nullptr;
        // The hook runs inside the conversion callback. It opens two progress windows, moves each
        // one step on a 0–3 range, and posts a final message through the BatchUi.
        batch_ = [&](BatchUi& ui) {
            // Recorded so the check below can confirm the batch did not run on the GUI thread.
            batchThread = QThread::currentThread();
            for (int i = 0; i < 2; ++i) {
                std::unique_ptr<ProgressSink> progress = ui.CreateProgress("Progress");
                progress->SetStatusText("Converting File:\n/a.ppt");
                progress->SetRange(0, 3, 1);
                progress->StepIt();
                progress->PumpMessages(true);
                // What the window shows, seen from its own thread.
                QMetaObject::invokeMethod(window_.get(), [&] {
                    enabledDuring.push_back(window_->isEnabled());
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (w->objectName() == "ProgressWindow" && w->isVisible())
                            captions.push_back(w->windowTitle());
                    }
                }, Qt::BlockingQueuedConnection);
            }
            ui.Messages().ShowMessage("done");
        };
        window_->OnConvert();
        QVERIFY(batchThread && batchThread != QThread::currentThread());
        QCOMPARE(convertedFiles_, (std::vector<std::string>{"/a.ppt", "/b.ppt"}));
        QCOMPARE(convertedFolder_, *temp_ / "out");
        // The window must be disabled while each progress window is visible, and enabled again
        // after OnConvert returns.
        QCOMPARE(enabledDuring, (std::vector<bool>{false, false}));
        // One step of a 0–3 range is 1/3, shown whole as 33%. The percentage is added to the
        // caption passed to CreateProgress.
        QCOMPARE(captions, (std::vector<QString>{"Progress [33%]", "Progress [33%]"}));
        QCOMPARE(messages_.shown, std::vector<std::string>{"done"});
        QVERIFY(window_->isEnabled());
    }

private:
    // Members are destroyed in reverse order, so the window goes before the store and the
    // temporary folder it uses.
    std::unique_ptr<test::TempDir> temp_;
    std::unique_ptr<test::MemorySettingsStore> store_;
    std::unique_ptr<CMainDlg> window_;
    test::RecordingMessages messages_;
    FakeDialogs dialogs_;
    std::function<void(BatchUi&)> batch_;
    std::vector<std::string> convertedFiles_;
    std::string convertedFolder_;
};

QTEST_MAIN(MainDlgTest)
#include "MainDlgTest.moc"
