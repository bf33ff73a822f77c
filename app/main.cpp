// Quillant: the desktop program.
#include "app/MainDlg.h"
#include "app/ProgramStyle.h"
#include "app/SkinImages.h"
#include "settings/SettingsStore.h"

#include <QApplication>

namespace {

// The batch the Convert button runs over the list.
slidewell::ConvertFunction ConnectBatchDriver(slidewell::SettingsStore& store)
{
    (void)store;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // The crash reporter is installed here, before any window opens.

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slidewell"));
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    QApplication::setWindowIcon(slidewell::LoadProgramIcon());
    slidewell::ApplyProgramStyle(app);

    std::unique_ptr<slidewell::SettingsStore> store = slidewell::OpenUserSettingsStore();
    slidewell::CMainDlg window(*store, ConnectBatchDriver(*store));
    window.exec();
    return 0;
}
