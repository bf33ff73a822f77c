/*
 * Checks where the help is looked for and which page opens for a topic. FindHelp turns the
 * program's folder into a HelpPlace. OpenHelp takes that place and a topic, and hands each
 * candidate to an opener callback. It reports failures through a message sink that records what it
 * shows. Each row of the data table builds a small folder tree under a temporary root, then
 * compares the one URL the opener receives, and the one message shown, against the expected
 * values.
 */
#include "app/HelpFile.h"
#include "app/MySheet.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <QTest>
#include <QUrl>
#include <filesystem>

using namespace slidewell;

class HelpFileTest : public QObject {
    Q_OBJECT
private slots:
    // Every page a window opens is built where the program looks for it.
    void pagesExistForEveryTopic()
    {
        // The build directory comes from the environment, so this case only holds when
        // SLIDEWELL_BINARY_DIR is set to the folder that holds the built app.
        const HelpPlace place = FindHelp(std::string(std::getenv("SLIDEWELL_BINARY_DIR")) + "/app");
        std::vector<std::string> topics{kMainWindowHelpTopic};
        // The main window's topic comes first, then every options topic, so each topic any window
        // can ask for is checked against a real file.
        topics.insert(topics.end(), std::begin(kOptionsHelpTopics), std::end(kOptionsHelpTopics));
        for (const std::string& topic : topics)
            QVERIFY2(std::filesystem::is_regular_file(place.pages + "/" + topic), topic.c_str());
        QVERIFY(std::filesystem::is_regular_file(place.pages + "/pictures/main-window.png"));
    }

    void opens_data()
    {
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("compiled");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        // Columns: whether the HTML pages exist, whether the compiled file exists, what the opener
        // returns, the path expected to be opened (relative to the root), and the expected
        // message, where "@" stands for the root.
        QTest::newRow("the topic's page") << true << true << true << "share/slidewell/help/options-quality.html" << "";
        // The page exists but the opener returns false, so the user is shown the page's full path
        // instead.
        QTest::newRow("no browser names the page")
            << true << false << false << "share/slidewell/help/options-quality.html"
            << "No program could open the help. You can read it at:\n@/share/slidewell/help/options-quality.html";
        // Without the pages, the compiled file beside the binary is opened.
        QTest::newRow("no pages: the compiled file") << false << true << true << "bin/Quillant.chm" << "";
        // With neither file present, nothing is handed to the opener even though it would succeed,
        // and only the not-found message appears.
        QTest::newRow("nothing there") << false << false << true << "" << "Can't find the help file - Quillant.chm!";
    }
    void opens()
    {
        QFETCH(bool, pages);
        QFETCH(bool, compiled);
        QFETCH(bool, opens);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        test::TempDir dir;
        // Every expected path below is built on this canonical root.
        const std::string root = std::filesystem::canonical(dir.path()).string();
        std::filesystem::create_directories(root + "/bin");
        if (pages) {
            std::filesystem::create_directories(root + "/share/slidewell/help");
            test::WriteFileBytes(root + "/share/slidewell/help/options-quality.html", "<html></html>");
        }
        if (compiled)
            test::WriteFileBytes(root + "/bin/Quillant.chm", "ITSF");

        // The sheet on its Quality page asks for that page's help.
        test::MemorySettingsStore store;
        CMySheet sheet(store);
        // Index 1 is the Quality page, so the topic asked for is "options-quality.html".
        QVERIFY(sheet.SetActivePage(1));
        std::vector<QUrl> urls;
        test::RecordingMessages messages;
        // The program folder given is root/bin, while the pages are expected under
        // root/share/slidewell/help.
        OpenHelp(FindHelp(root + "/bin"), sheet.HelpTopic(),
                 [&](const QUrl& url) {
                     urls.push_back(url);
                     // The row's "opens" value decides whether the open counts as done.
                     return opens;
                 },
                 messages);
        if (opened.isEmpty())
            QVERIFY(urls.empty());
        else
            QCOMPARE(urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(root + "/") + opened)});
        // For example, "@/share/…" becomes "<root>/share/…". An empty row message means no message
        // may be shown at all.
        const std::string expected = message.replace("@", QString::fromStdString(root)).toStdString();
        QCOMPARE(messages.shown, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
};

QTEST_MAIN(HelpFileTest)
#include "HelpFileTest.moc"
