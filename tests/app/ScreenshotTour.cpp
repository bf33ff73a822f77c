// Shows each window of the desktop program on the running display and saves
// a picture of it: the main window, every options page, the progress window
// inside a batch started from Convert, and the About box. Given a
// presentation, Convert runs the real conversion on it and the run fails
// unless its movie was written.
// Usage: quillant_screenshot_tour OUTDIR [PRESENTATION]
#include "app/AboutDlg.h"
#include "app/MainDlg.h"
#include "app/MySheet.h"
#include "app/PictureButton.h"
#include "app/ProgramStyle.h"
#include "base/ProgressSink.h"
#include "app/SkinImages.h"
#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "export/LibreOfficeEngine.h"
#include "tests/support/MemorySettingsStore.h"

#include <QApplication>
#include <QEnterEvent>
#include <QToolTip>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdio>

namespace {

// The output folder from argv[1]; Shoot writes each picture there as name.png.
QString g_out;

void Settle()
{
    // Ten rounds of event processing with a 30 ms wait each, about 300 ms in total. This gives
    // windows time to appear and paint before the screen is grabbed.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

// What the display shows over the window, so that the window's shape shows.
bool Shoot(QWidget* window, const QString& name, QWidget* alsoCover = nullptr)
{
    Settle();
    QRect area = window->frameGeometry();
    if (alsoCover)
        area = area.united(alsoCover->frameGeometry());
    // The area grows by 12 pixels on each side so the window's outline and shaped edge show. It is
    // then clipped to the primary screen.
    area.adjust(-12, -12, 12, 12);
    area = area.intersected(QGuiApplication::primaryScreen()->geometry());
    // Window id 0 grabs the screen itself, so whatever the display shows over the area is
    // captured.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = g_out + "/" + name + ".png";
    const bool ok = shot.save(path);
    // One line is printed per picture, and the result of the save is returned so the caller can
    // fold it into ok.
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// The batch runs beside the window: the picture is taken on the window's
// thread, once the updates sent before have been shown.
void ShootProgressWindow(QWidget* owner, bool& ok)
{
    // A blocking queued call runs the lambda on the owner's thread and holds the calling thread
    // until it is done. So it has to be called from a thread other than the owner's, and ok is
    // only written while the caller waits.
    QMetaObject::invokeMethod(owner, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The progress window is found by its object name among the visible top-level widgets.
            // Each match is shot together with the owner's area.
            if (w->objectName() == "ProgressWindow" && w->isVisible()) {
                std::printf("progress caption: %s\n", qPrintable(w->windowTitle()));
                ok &= Shoot(w, "progress-window", owner);
            }
        }
    }, Qt::BlockingQueuedConnection);
}

// Passes everything on to the window's own progress window and takes its
// picture a few steps into the conversion.
class ShootingProgress : public slidewell::ProgressSink {
public:
    ShootingProgress(std::unique_ptr<slidewell::ProgressSink> inner, QWidget* owner, bool& ok)
        : inner_(std::move(inner)), owner_(owner), ok_(ok)
    {
    }
    void SetStatusText(const std::string& text) override { inner_->SetStatusText(text); }
    void SetRange(int lower, int upper, int step) override { inner_->SetRange(lower, upper, step); }
    int SetPos(int position) override { return inner_->SetPos(position); }
    // Calls are counted per sink. The picture is taken only on the third StepIt, once per progress
    // window, after the inner sink has shown the step.
    int StepIt() override
    {
        const int previous = inner_->StepIt();
        if (++steps_ == 3)
            ShootProgressWindow(owner_, ok_);
        return previous;
    }
    void PumpMessages(bool escapeCancels) override { inner_->PumpMessages(escapeCancels); }
    bool IsCancelled() const override { return inner_->IsCancelled(); }

private:
    std::unique_ptr<slidewell::ProgressSink> inner_;
    QWidget* owner_;
    bool& ok_;
    int steps_ = 0;
};

class ShootingUi : public slidewell::BatchUi {
public:
    ShootingUi(slidewell::BatchUi& inner, QWidget* owner, bool& ok) : inner_(inner), owner_(owner), ok_(ok) {}
    slidewell::MessageSink& Messages() override { return inner_.Messages(); }
    // Each progress window the batch asks for is wrapped so that its third step triggers a
    // picture.
    std::unique_ptr<slidewell::ProgressSink> CreateProgress(const std::string& title) override
    {
        return std::make_unique<ShootingProgress>(inner_.CreateProgress(title), owner_, ok_);
    }
    // Opening the output folder is skipped, so no other window opens during the tour.
    void OpenFolder(const std::string&) override {}

private:
    slidewell::BatchUi& inner_;
    QWidget* owner_;
    bool& ok_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slidewell"));
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setWindowIcon(slidewell::LoadProgramIcon());
    slidewell::ApplyProgramStyle(app);
    // QApplication strips the options it recognises from argc and argv, so only the tour's own
    // arguments are counted here. A wrong count exits with 2.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR [PRESENTATION]\n", argv[0]);
        return 2;
    }
    const char* presentation = argc == 3 ? argv[2] : nullptr;
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    bool ok = true;

    // The settings are held in memory, with the output folder pointed inside the temporary
    // directory. Only its parent folder is created here.
    slidewell::test::MemorySettingsStore store;
    store.WriteString("OutputDir", (QDir::tempPath() + "/quillant-tour/Documents/Quillant").toStdString());
    QDir().mkpath(QDir::tempPath() + "/quillant-tour/Documents");

    slidewell::CMainDlg* window = nullptr;
    auto batch = [&](const std::vector<std::string>& files, const std::string&, slidewell::BatchUi& ui) {
        std::unique_ptr<slidewell::ProgressSink> progress = ui.CreateProgress("Progress");
        progress->SetStatusText("Converting File:\n" + files.front());
        progress->SetRange(0, 12, 1);
        for (int i = 0; i < 5; ++i) {
            progress->StepIt();
            progress->PumpMessages(true);
        }
        ShootProgressWindow(window, ok);
    };

    int converted = 0;
    // The real batch converts through the wrapped UI and stores the number of converted files for
    // the check after Convert.
    auto realBatch = [&](const std::vector<std::string>& files, const std::string& outputFolder,
                         slidewell::BatchUi& ui) {
        ShootingUi shooting(ui, window, ok);
        slidewell::engine::LibreOfficeFactory engine;
        converted = slidewell::OnConvert(files, outputFolder, store, shooting, engine).converted;
    };
    store.WriteInt("OpenDest", 0);

    slidewell::CMainDlg main(store, presentation ? slidewell::ConvertFunction(realBatch) : batch);
    // Both lambdas capture window by reference, so they see this address when they run.
    window = &main;
    main.show();
    ok &= Shoot(&main, "main-window-empty");
    if (presentation)
        main.ListBox()->addItem(QString::fromLocal8Bit(presentation));
    else for (const char* line : {"/home/alex/Talks/Quarterly Review.ppt", "/home/alex/Talks/Product Launch 2026.ppt",
                             "/home/alex/Training/Onboarding - Week 1.pps", "/home/alex/Training/Safety Briefing.ppt",
                             "/home/alex/Sales/Regional Kickoff.ppt"})
        main.ListBox()->addItem(QString::fromUtf8(line));
    // The last list entry is selected before the main window is shot.
    main.ListBox()->item(main.ListBox()->count() - 1)->setSelected(true);
    ok &= Shoot(&main, "main-window");

    // Convert as the pointer finds it: the hover look and the tooltip.
    {
        slidewell::PictureButton* convert = main.Button(slidewell::CMainDlg::IdConvert);
        const QPoint inside(70, 22);
        // The enter event at (70, 22), inside Convert, switches the button to its hover look. The
        // tooltip is placed 4 pixels below the button.
        QEnterEvent enter{QPointF(inside), QPointF(inside), QPointF(convert->mapToGlobal(inside))};
        QApplication::sendEvent(convert, &enter);
        QToolTip::showText(convert->mapToGlobal(QPoint(inside.x(), convert->height() + 4)), convert->toolTip(), convert);
        ok &= Shoot(&main, "main-window-hover");
        QToolTip::hideText();
        QEvent leave(QEvent::Leave);
        // The leave event restores the normal look before Convert is pressed.
        QApplication::sendEvent(convert, &leave);
    }

    main.OnConvert();
    if (presentation) {
        // completeBaseName drops only the last suffix, so "/x/Deck.ppt" is expected as
        // OutputDir/Deck.swf.
        const QString movie = QString::fromStdString(store.ReadString("OutputDir", "")) + "/" +
                              QFileInfo(QString::fromLocal8Bit(presentation)).completeBaseName() + ".swf";
        // This check passes only when exactly one file was converted and the movie exists.
        const bool written = converted == 1 && QFileInfo::exists(movie);
        std::printf("%s %s\n", written ? "converted" : "NOT CONVERTED", qPrintable(movie));
        ok &= written;
    }

    {
        slidewell::CMySheet sheet(store, &main);
        sheet.move(640, 40);
        sheet.show();
        // There are four names, so the loop needs the sheet to have at most four pages.
        const char* names[] = {"options-general", "options-quality", "options-navigation", "options-output"};
        for (int i = 0; i < sheet.PageCount(); ++i) {
            sheet.SetActivePage(i);
            ok &= Shoot(&sheet, names[i]);
        }
    }
    {
        slidewell::CAboutDlg about(&main);
        about.move(640, 40);
        about.show();
        ok &= Shoot(&about, "about-box");
    }
    // Exits with 0 only when every picture was saved and, if a presentation was given, its movie
    // was written.
    return ok ? 0 : 1;
}
