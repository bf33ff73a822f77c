// Build tool: pictures of the program's windows for the help file, drawn
// offscreen from the windows themselves.
// Usage: quillant_help_pictures OUTDIR
#include "app/AboutDlg.h"
#include "app/MainDlg.h"
#include "app/MySheet.h"
#include "app/ProgramStyle.h"
#include "app/ProgressDlg.h"
#include "app/SkinImages.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <cstdio>
#include <map>

namespace {

// Nothing is read from or written to the user's own store.
class DefaultsStore final : public slidewell::SettingsStore {
public:
    // Reads return the given default unless the same name was written earlier in this run.
    std::int32_t ReadInt(const std::string& name, std::int32_t d) const override
    {
        auto it = ints.find(name);
        return it == ints.end() ? d : it->second;
    }
    void WriteInt(const std::string& name, std::int32_t v) override { ints[name] = v; }
    std::string ReadString(const std::string& name, const std::string& d) const override
    {
        auto it = strings.find(name);
        return it == strings.end() ? d : it->second;
    }
    void WriteString(const std::string& name, const std::string& v) override { strings[name] = v; }
    // Values live only in these maps for the run.
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
};

// The output folder, set from the command line before any Save.
QString g_out;

bool Save(const QImage& image, const char* name)
{
    const QString path = g_out + "/" + name;
    // A failed write is reported on stderr and returns false, so main's exit code becomes 1.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage Grab(QWidget* w)
{
    // Showing the widget and processing events lets it lay out and paint before it is grabbed.
    w->show();
    QCoreApplication::processEvents();
    return w->grab().toImage();
}

} // namespace

int main(int argc, char** argv)
{
    // Unless a platform is already chosen, the offscreen one lets the tool run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slidewell"));
    slidewell::ApplyProgramStyle(app);
    // Checked after QApplication has removed its own options from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    bool ok = true;

    DefaultsStore store;
    // Presets the output folder setting so the picture shows a sample path.
    store.strings[slidewell::kOutputDirSetting] = "/home/you/Documents/Quillant";
    // An empty convert function: nothing is converted here.
    slidewell::CMainDlg main(store, {});
    for (const char* line : {"/home/you/Talks/Quarterly Review.ppt", "/home/you/Talks/Product Launch.ppt",
                             "/home/you/Training/Onboarding.pps"})
        main.ListBox()->addItem(QString::fromUtf8(line));
    {
        // The window's own shape, with the cut-away corners transparent.
        QImage shot = Grab(&main).convertToFormat(QImage::Format_ARGB32);
        const QRegion shape = main.Shape();
        // Pixels outside the window's shape become 0, fully transparent in ARGB32; an empty shape
        // leaves every pixel as grabbed.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!shape.isEmpty() && !shape.contains(QPoint(x, y)))
                    shot.setPixel(x, y, 0);
        ok &= Save(shot, "main-window.png");
    }
    {
        slidewell::CMySheet sheet(store, nullptr);
        // Picture names in the sheet's page order.
        const char* names[] = {"options-general.png", "options-quality.png", "options-navigation.png",
                               "options-output.png"};
        for (int i = 0; i < sheet.PageCount(); ++i) {
            sheet.SetActivePage(i);
            ok &= Save(Grab(&sheet), names[i]);
        }
    }
    {
        slidewell::CProgressDlg progress(nullptr, "Progress");
        progress.SetStatusText("Converting File:\n/home/you/Talks/Quarterly Review.ppt");
        progress.SetRange(0, 12, 1);
        progress.SetPos(5);
        ok &= Save(Grab(progress.Window()), "progress.png");
    }
    {
        slidewell::CAboutDlg about;
        ok &= Save(Grab(&about), "about.png");
    }
    main.hide();
    // Exit code 0 when every picture was written, 1 otherwise; 2 for wrong usage.
    return ok ? 0 : 1;
}
