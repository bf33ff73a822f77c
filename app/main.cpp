// Quillant: the desktop program.
#include "app/CloseOnSignal.h"
#include "app/MainDlg.h"
#include "app/ProgramStyle.h"
#include "app/SkinImages.h"
#include "convert/BatchDriver.h"
#include "crash/CrashReporter.h"
#include "export/LibreOfficeEngine.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <csignal>

namespace {

// The batch the Convert button runs over the list.
slidewell::ConvertFunction ConnectBatchDriver(slidewell::SettingsStore& store)
{
    return [&store](const std::vector<std::string>& files, const std::string& outputFolder, slidewell::BatchUi& ui) {
        // One engine for the whole batch.
        slidewell::engine::LibreOfficeOptions options;
        options.documentsPerEngine = slidewell::engine::kDocumentsPerSharedEngine;
        slidewell::engine::LibreOfficeFactory engine(options);
        slidewell::OnConvert(files, outputFolder, store, ui, engine);
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else, so that even a fault during start-up is reported.
    slidewell::CrashReporter crashReporter;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slidewell"));
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setWindowIcon(slidewell::LoadProgramIcon());
    slidewell::ApplyProgramStyle(app);

    std::unique_ptr<slidewell::SettingsStore> store = slidewell::OpenUserSettingsStore();
    slidewell::CMainDlg window(*store, ConnectBatchDriver(*store));
    slidewell::CloseOnSignal(window);
    window.exec();
    // Whoever sent the signal (a session manager, timeout) sees it in the status.
    if (const int signal = slidewell::ClosingSignal(); signal != 0 && signal != SIGINT) {
        std::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return 0;
}
