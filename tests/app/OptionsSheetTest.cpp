/*
 * Checks the four-page Options sheet against an in-memory settings store and a recording message
 * sink. CMySheet reads the stored values when it is built. Each page's controls are found by their
 * numeric object names. OK and Apply write values only for pages that have been shown; Cancel
 * writes nothing more. The checks cover input validation that keeps the user on a page, how
 * controls enable each other, spin and slider behaviour, tab order, and help.
 */
#include "app/MySheet.h"
#include "app/OptionsPage.h"
#include "app/SpinControl.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingMessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <set>

using namespace slidewell;

namespace {

// These values match the tab indices that SetActivePage and Page take.
enum Page { General, Quality, Navigation, Output };

// Collects only the keys of the store, so a test can check which settings were written regardless
// of their values.
std::set<std::string> Names(const test::MemorySettingsStore& store)
{
    std::set<std::string> names;
    for (const auto& [name, value] : store.values)
        names.insert(name);
    return names;
}

// These are the keys each page writes. The General page is shown on opening, so its keys are
// written by any OK.
const std::set<std::string> kGeneral{"BlankEnd", "UnProtect", "NoPrint", "Align", "OpenDest", "Scale", "Notes"};
const std::set<std::string> kQuality{"Width", "Height", "JpgQlt", "SharpFont", "PixelRatio", "Vector"};
const std::set<std::string> kNavigation{"Fade", "UsePptTime", "ShowNav", "InsHelp", "Delay", "AutoStart", "Loop"};
const std::set<std::string> kOutput{"GenHTML", "GenAutorun", "SplitPPT", "UseTitle", "WebPlayer", "Links"};

std::set<std::string> Join(std::initializer_list<std::set<std::string>> sets)
{
    std::set<std::string> all;
    for (const auto& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

} // namespace

class OptionsSheetTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        store_ = {};
        messages_ = {};
        // The sheet reads the store when it is built, so the store is cleared before each new
        // sheet.
        sheet_ = std::make_unique<CMySheet>(store_, nullptr, &messages_);
        sheet_->show();
    }
    void cleanup() { sheet_.reset(); }

    void pagesInTabOrder()
    {
        QCOMPARE(sheet_->windowTitle(), QString("Options"));
        QStringList captions;
        for (int i = 0; i < sheet_->PageCount(); ++i)
            captions << sheet_->Page(i)->Caption();
        QCOMPARE(captions, (QStringList{"General", "Quality", "Navigation", "Output"}));
        QCOMPARE(sheet_->ActiveIndex(), 0);
        QVERIFY(!sheet_->ApplyButton()->isEnabled());
    }

    void okWritesEveryShownPageOnly_data()
    {
        QTest::addColumn<QList<int>>("visited");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<std::set<std::string>>("written");
        // Only the General page has been shown here, so only its keys appear.
        QTest::newRow("General only") << QList<int>{} << false << kGeneral;
        QTest::newRow("Quality and Navigation too") << QList<int>{Quality, Navigation} << false
                                                    << Join({kGeneral, kQuality, kNavigation});
        QTest::newRow("all four") << QList<int>{Output, Quality, Navigation} << false
                                  << Join({kGeneral, kQuality, kNavigation, kOutput});
        // Cancel writes nothing, even after visiting pages.
        QTest::newRow("Cancel writes nothing") << QList<int>{Quality, Output} << true << std::set<std::string>{};
    }
    void okWritesEveryShownPageOnly()
    {
        QFETCH(QList<int>, visited);
        QFETCH(bool, cancel);
        QFETCH(std::set<std::string>, written);
        for (int page : visited)
            QVERIFY(sheet_->SetActivePage(page));
        (cancel ? sheet_->CancelButton() : sheet_->OkButton())->click();
        QCOMPARE(Names(store_), written);
        QVERIFY(!sheet_->isVisible());
    }

    void defaultsAreWrittenAsShown()
    {
        for (int page : {Quality, Navigation, Output})
            sheet_->SetActivePage(page);
        sheet_->OkButton()->click();
        // All values are stored as decimal text, including on/off flags stored as "0" or "1".
        const std::map<std::string, std::string> expected{
            {"BlankEnd", "0"}, {"UnProtect", "0"}, {"NoPrint", "0"}, {"Align", "0"},  {"OpenDest", "1"},
            {"Scale", "0"},    {"Notes", "0"},     {"Width", "640"}, {"Height", "480"}, {"JpgQlt", "90"},
            {"SharpFont", "1"}, {"Fade", "1"},     {"UsePptTime", "0"}, {"ShowNav", "1"}, {"InsHelp", "0"},
            {"Delay", "3"},    {"AutoStart", "0"}, {"Loop", "0"},    {"GenHTML", "1"}, {"GenAutorun", "0"},
            {"SplitPPT", "0"}, {"UseTitle", "1"}, {"WebPlayer", "0"}, {"PixelRatio", "1"}, {"Links", "1"},
            {"Vector", "0"}};
        QCOMPARE(store_.values, expected);
    }

    void storedValuesAreShown()
    {
        // The sheet is destroyed first, so the new sheet reads the values written below when it is
        // built.
        sheet_.reset();
        store_.WriteInt("UnProtect", 1);
        store_.WriteInt("Delay", 12000);
        store_.WriteInt("ShowNav", 7);
        store_.WriteInt("JpgQlt", 35);
        sheet_ = std::make_unique<CMySheet>(store_, nullptr, &messages_);
        QCheckBox* unprotect = sheet_->Page(General)->findChild<QCheckBox*>("1034");
        // With UnProtect stored as 1, its box is hidden, but OK below still writes the 1 back.
        QVERIFY(unprotect->isHidden());
        sheet_->SetActivePage(Quality);
        QCOMPARE(sheet_->Page(Quality)->findChild<QLabel*>("1048")->text(), QString("35%"));
        sheet_->SetActivePage(Navigation);
        OptionsPage* nav = sheet_->Page(Navigation);
        // A stored delay of 12000 lies outside 0–9999, so the box shows the default of 3.
        QCOMPARE(nav->findChild<QLineEdit*>("1024")->text(), QString("3"));
        QVERIFY(!nav->findChild<QRadioButton*>("1041")->isChecked());
        // A stored ShowNav of 7 leaves both radio buttons unchecked.
        QVERIFY(!nav->findChild<QRadioButton*>("1023")->isChecked());
        sheet_->OkButton()->click();
        QCOMPARE(store_.values["UnProtect"], std::string("1"));
    }

    void validation_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Width and height accept 16–2048, and the delay accepts 0–9999. An empty width or height
        // gives the plain integer message, but an empty delay gives the positive-integer message.
        QTest::newRow("width not a number") << int(Quality) << "1024" << "64x" << "Please enter an integer.";
        QTest::newRow("width too small") << int(Quality) << "1024" << "15" << "Please enter an integer between 16 and 2048.";
        QTest::newRow("height too large") << int(Quality) << "1025" << "2049" << "Please enter an integer between 16 and 2048.";
        QTest::newRow("height empty") << int(Quality) << "1025" << "" << "Please enter an integer.";
        QTest::newRow("delay empty") << int(Navigation) << "1024" << "" << "Please enter a positive integer.";
        QTest::newRow("delay too large") << int(Navigation) << "1024" << "10000" << "Please enter an integer between 0 and 9999.";
    }
    void validation()
    {
        QFETCH(int, page);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        sheet_->SetActivePage(page);
        if (page == Navigation)
            sheet_->Page(page)->findChild<QRadioButton*>("1046")->click();
        QLineEdit* edit = sheet_->Page(page)->findChild<QLineEdit*>(box);
        edit->setText(text);
        const std::vector<std::string> expected{message.toStdString()};

        // Leaving the page, OK and Apply all keep the user there.
        QVERIFY(!sheet_->SetActivePage(General));
        QCOMPARE(messages_.shown, expected);
        QCOMPARE(sheet_->ActiveIndex(), page);
        QCOMPARE(sheet_->focusWidget(), edit);
        sheet_->OkButton()->click();
        QVERIFY(sheet_->isVisible());
        // OK also refuses: it shows a second message, keeps the sheet open and writes nothing.
        QCOMPARE(messages_.shown.size(), std::size_t(2));
        QVERIFY(store_.values.empty());
    }

    void radioClickChecksTheDelayBox()
    {
        sheet_->SetActivePage(Navigation);
        OptionsPage* nav = sheet_->Page(Navigation);
        nav->findChild<QRadioButton*>("1046")->click();
        nav->findChild<QLineEdit*>("1024")->clear();
        // Clicking 1041 while the delay box is empty runs the delay check right away.
        nav->findChild<QRadioButton*>("1041")->click();
        QCOMPARE(messages_.shown, std::vector<std::string>{"Please enter a positive integer."});
    }

    void navigationEnableRules()
    {
        sheet_->SetActivePage(Navigation);
        OptionsPage* nav = sheet_->Page(Navigation);
        QCheckBox* help = nav->findChild<QCheckBox*>("1045");
        QLineEdit* delay = nav->findChild<QLineEdit*>("1024");
        auto* spin = nav->findChild<SpinControl*>("1049");
        // Defaults: panel hidden, timings from the presentation.
        QVERIFY(help->isEnabled());
        QVERIFY(!delay->isEnabled() && !spin->isEnabled());
        help->click();
        nav->findChild<QRadioButton*>("1041")->click();
        // After 1041 is clicked, the help box is disabled but keeps its check mark. The checked
        // state is then stored as InsHelp "1".
        QVERIFY(!help->isEnabled());
        QVERIFY(help->isChecked());
        nav->findChild<QRadioButton*>("1046")->click();
        QVERIFY(delay->isEnabled() && spin->isEnabled());
        QVERIFY(sheet_->ApplyButton()->isEnabled());
        // OnApply returns true once every shown page is valid. It writes the values and disables
        // Apply again.
        QVERIFY(sheet_->OnApply());
        QCOMPARE(store_.values["ShowNav"], std::string("0"));
        QCOMPARE(store_.values["InsHelp"], std::string("1"));
        QCOMPARE(store_.values["UsePptTime"], std::string("1"));
        QVERIFY(!sheet_->ApplyButton()->isEnabled());
    }

    void outputEnableRulesAndTheSplitWarning()
    {
        sheet_->SetActivePage(Output);
        OptionsPage* out = sheet_->Page(Output);
        QCheckBox* split = out->findChild<QCheckBox*>("1039");
        QCheckBox* title = out->findChild<QCheckBox*>("1037");
        QCheckBox* html = out->findChild<QCheckBox*>("1040");
        QCheckBox* autorun = out->findChild<QCheckBox*>("1036");
        QCheckBox* web = out->findChild<QCheckBox*>("1060");
        QVERIFY(!title->isEnabled());
        split->click();
        // The title box 1037 is enabled only while split 1039 is checked.
        QVERIFY(title->isEnabled());
        QCOMPARE(messages_.shown.size(), std::size_t(1));
        QVERIFY(messages_.shown[0].starts_with("Important:\r\nBy enabling this option, the following items will be ignored:"));
        QVERIFY(messages_.shown[0].ends_with("For more information, please refer the help document."));
        split->click();
        QVERIFY(!title->isEnabled());
        // The warning appears only when split is turned on. Turning it off shows nothing more.
        QCOMPARE(messages_.shown.size(), std::size_t(1));

        autorun->click();
        web->click();
        html->click();
        // Clearing GenHTML (on by default) disables autorun and web player. Both keep their
        // checks, and OK stores them as "1".
        QVERIFY(!autorun->isEnabled() && !web->isEnabled());
        QVERIFY(autorun->isChecked() && web->isChecked());
        sheet_->OkButton()->click();
        QCOMPARE(store_.values["GenHTML"], std::string("0"));
        QCOMPARE(store_.values["GenAutorun"], std::string("1"));
        QCOMPARE(store_.values["WebPlayer"], std::string("1"));
    }

    void spinWrapsAroundTheRange()
    {
        sheet_->SetActivePage(Navigation);
        OptionsPage* nav = sheet_->Page(Navigation);
        nav->findChild<QRadioButton*>("1046")->click();
        QLineEdit* delay = nav->findChild<QLineEdit*>("1024");
        auto* spin = nav->findChild<SpinControl*>("1049");
        delay->setText("9999");
        // Stepping up from 9999 wraps to 0. The Down key from 0 wraps to 9999, and the next Down
        // gives 9998.
        spin->StepBy(1);
        QCOMPARE(delay->text(), QString("0"));
        QTest::keyClick(delay, Qt::Key_Down);
        QCOMPARE(delay->text(), QString("9999"));
        QTest::keyClick(delay, Qt::Key_Down);
        QCOMPARE(delay->text(), QString("9998"));
    }

    void sliderShowsAndStoresTheQuality()
    {
        sheet_->SetActivePage(Quality);
        OptionsPage* quality = sheet_->Page(Quality);
        QCOMPARE(quality->findChild<QLabel*>("1048")->text(), QString("90%"));
        // Typing a size leaves Apply alone; the slider enables it.
        QTest::keyClicks(quality->findChild<QLineEdit*>("1024"), "0");
        QVERIFY(!sheet_->ApplyButton()->isEnabled());
        // The slider's minimum gives the label "0%" and stores JpgQlt "0".
        quality->findChild<QSlider*>("1027")->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(quality->findChild<QLabel*>("1048")->text(), QString("0%"));
        QVERIFY(sheet_->ApplyButton()->isEnabled());
        quality->findChild<QLineEdit*>("1024")->setText("800");
        sheet_->OkButton()->click();
        QCOMPARE(store_.values["JpgQlt"], std::string("0"));
        QCOMPARE(store_.values["Width"], std::string("800"));
    }

    void densityBoxStoresThePixelRatio()
    {
        // A stored value of 2 shows the box checked. Unchecking it stores 1.
        store_.WriteInt("PixelRatio", 2);
        sheet_ = std::make_unique<CMySheet>(store_, nullptr, &messages_);
        sheet_->show();
        sheet_->SetActivePage(Quality);
        auto* density = sheet_->Page(Quality)->findChild<QCheckBox*>("1028");
        QVERIFY(density->isChecked());
        density->click();
        QVERIFY(sheet_->ApplyButton()->isEnabled());
        sheet_->OkButton()->click();
        QCOMPARE(store_.values["PixelRatio"], std::string("1"));
    }

    void generalClicksEnableApply()
    {
        QVERIFY(!sheet_->ApplyButton()->isEnabled());
        // On the General page, box 1036 controls the "Scale" key.
        sheet_->Page(General)->findChild<QCheckBox*>("1036")->click();
        QVERIFY(sheet_->ApplyButton()->isEnabled());
        sheet_->ApplyButton()->click();
        QCOMPARE(store_.values["Scale"], std::string("1"));
        QVERIFY(sheet_->isVisible());
        // Values written by Apply stay after Cancel.
        sheet_->CancelButton()->click();
        // Apply has already written "1", and Cancel does not undo that.
        QCOMPARE(store_.values["Scale"], std::string("1"));
    }

    void tabOrderFollowsTheTemplate_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Object names repeat across pages, such as "1026", so each lookup is limited to its own
        // page.
        QTest::newRow("General") << int(General) << QStringList{"1026", "1033", "1035", "1036", "1037", "1050"};
        QTest::newRow("Quality") << int(Quality) << QStringList{"1024", "1025", "1027", "1026", "1028"};
        QTest::newRow("Navigation") << int(Navigation)
                                    << QStringList{"1041", "1023", "1045", "1044", "1046", "1024", "1042", "1026", "1033"};
        QTest::newRow("Output") << int(Output) << QStringList{"1039", "1037", "1040", "1036"};
    }
    void tabOrderFollowsTheTemplate()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        OptionsPage* p = sheet_->Page(page);
        QWidget* w = p->findChild<QWidget*>(order[0]);
        QVERIFY(w);
        for (int i = 1; i < order.size(); ++i) {
            // The walk skips widgets that take no focus, are hidden, or have no object name, so
            // only the named controls are compared.
            do
                w = w->nextInFocusChain();
            while (w && (w->focusPolicy() == Qt::NoFocus || w->isHidden() || w->objectName().isEmpty()));
            QCOMPARE(w->objectName(), order[i]);
        }
    }

    void helpWithoutTheFileSaysSo()
    {
        sheet_->HelpButton()->click();
        QTest::keyClick(sheet_.get(), Qt::Key_F1);
        // The Help button and F1 each show the missing-file message once.
        QCOMPARE(messages_.shown, (std::vector<std::string>(2, "Can't find the help file - Quillant.chm!")));
    }

private:
    test::MemorySettingsStore store_;
    test::RecordingMessages messages_;
    std::unique_ptr<CMySheet> sheet_;
};

QTEST_MAIN(OptionsSheetTest)
#include "OptionsSheetTest.moc"
