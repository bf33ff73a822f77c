/*
 * Checks the clickable link label and the text helpers behind it. HyperlinkErrorReason turns an
 * opener's result code into user text. BrowserCommandLine builds a browser command from a
 * registered command template. CLinkLabel is driven through an injected opener, so no real browser
 * starts. The checks cover its colours for each state, hover styling, reporting a failed open, and
 * shrinking to fit its text. The About dialog's two links are also checked, since they keep one
 * fixed colour.
 */
#include "app/AboutDlg.h"
#include "app/LinkLabel.h"
#include "tests/support/RecordingMessages.h"

#include <QTest>

using slidewell::CLinkLabel;

class LinkLabelTest : public QObject {
    Q_OBJECT
private slots:
    void failureReasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        // Codes 0, 26 and 31 have fixed texts. Any other code falls back to a generic text with
        // the number put in, as 99 shows.
        QTest::newRow("out of memory") << 0 << "The operating system is out\nof memory or resources.";
        QTest::newRow("sharing violation") << 26 << "A sharing violation occurred. ";
        QTest::newRow("no association") << 31 << "There is no application associated\nwith the given filename extension.";
        QTest::newRow("unknown") << 99 << "Unknown Error (99) occurred.";
    }
    void failureReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(QString::fromStdString(slidewell::HyperlinkErrorReason(code)), reason);
    }

    // The registered template is cut where the placeholder begins, then a space and the URL are
    // added. Anything after the placeholder, like "--new-tab", is dropped.
    void browserCommandLine_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted placeholder") << "\"/opt/web/browser\" -nohome \"%1\""
                                            << "\"/opt/web/browser\" -nohome  https://a.example/";
        QTest::newRow("bare placeholder") << "browser %1 --new-tab" << "browser  https://a.example/";
        // A template without a placeholder just gets a space and the URL appended.
        QTest::newRow("no placeholder") << "browser" << "browser https://a.example/";
    }
    void browserCommandLine()
    {
        QFETCH(QString, registered);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(slidewell::BrowserCommandLine(registered.toStdString(), "https://a.example/")),
                 expected);
    }

    void successfulOpenTurnsVisited()
    {
        CLinkLabel link;
        link.setText("Home");
        link.SetUrl("https://a.example/");
        std::string opened;
        link.SetOpener([&](const std::string& address) {
            opened = address;
            // The opener's return value is the result code. Here 42 counts as success and turns
            // the link visited.
            return 42;
        });
        // An unvisited link is drawn in (0,0,238), and a visited one in (85,26,139).
        QCOMPARE(link.CurrentColour(), QColor(0, 0, 238));
        QCOMPARE(link.toolTip(), QString("https://a.example/"));
        link.Click();
        QCOMPARE(opened, std::string("https://a.example/"));
        QVERIFY(link.IsVisited());
        QCOMPARE(link.CurrentColour(), QColor(85, 26, 139));
    }

    void failedOpenIsReportedAndStaysUnvisited()
    {
        CLinkLabel link;
        link.SetUrl("https://a.example/");
        slidewell::test::RecordingMessages messages;
        link.SetMessages(&messages);
        // The opener returns code 26, so the open fails. The link stays unvisited, and the reason
        // text for 26 follows the fixed heading.
        link.SetOpener([](const std::string&) { return 26; });
        link.Click();
        QVERIFY(!link.IsVisited());
        QCOMPARE(messages.shown, std::vector<std::string>{"Unable to open hyperlink:\n\nA sharing violation occurred. "});
    }

    void hoverUnderlinesInTheHoverColour()
    {
        CLinkLabel link;
        link.SetUrl("https://a.example/");
        link.show();
        // An enter event underlines the text, colours it (255,0,0) and sets a pointing-hand
        // cursor. The leave event afterwards removes the underline.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&link, &enter);
        QVERIFY(link.font().underline());
        QCOMPARE(link.CurrentColour(), QColor(255, 0, 0));
        QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&link, &leave);
        QVERIFY(!link.font().underline());
    }

    void fitsToTextKeepingTheAlignedSide()
    {
        CLinkLabel link;
        link.setAlignment(Qt::AlignRight);
        // With right alignment, FitToText shrinks the width but keeps the right edge: 10 + 300 − 1
        // = 309. The top stays at 10.
        link.setGeometry(10, 10, 300, 40);
        link.setText("short");
        link.FitToText();
        QCOMPARE(link.geometry().right(), 309);
        QVERIFY(link.width() < 300);
        QCOMPARE(link.y(), 10);
    }

    void aboutBoxLinksArePureBlue()
    {
        slidewell::CAboutDlg about;
        // Both About links are (0,0,255) before the click and still (0,0,255) after, so clicking
        // does not change their colour.
        for (CLinkLabel* link : {about.InternetLink(), about.MailLink()}) {
            QCOMPARE(link->CurrentColour(), QColor(0, 0, 255));
            link->SetOpener([](const std::string&) { return 33; });
            link->Click();
            QCOMPARE(link->CurrentColour(), QColor(0, 0, 255));
        }
        QVERIFY(about.MailLink()->Url().startsWith("mailto:"));
        // The mail link's subject must stay percent-encoded in the URL.
        QVERIFY(about.MailLink()->Url().contains("subject=Slidewell%20Feedback"));
        QVERIFY(about.findChild<QLabel*>("Version"));
        QCOMPARE(about.findChild<QLabel*>("Version")->text(), QString("Slidewell v1.67"));
        QVERIFY(!about.findChild<QLabel*>("Banner")->pixmap().isNull());
        QVERIFY(!about.findChild<QLabel*>("Icon")->pixmap().isNull());
    }
};

QTEST_MAIN(LinkLabelTest)
#include "LinkLabelTest.moc"
