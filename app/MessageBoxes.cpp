#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace slidewell {
namespace {

// Texts keep the system's line breaks; a box shows "\r\n" as one break.
QString BoxText(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString BoxTitle()
{
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Slidewell") : QApplication::applicationName();
}

} // namespace

void MessageBoxes::ShowMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, BoxTitle(), BoxText(text), QMessageBox::Ok, owner_);
    // The owner may be held disabled by a progress window; the box must not be.
    box.setEnabled(true);
    box.exec();
}

bool MessageBoxes::AskYesNo(const std::string& text)
{
    QMessageBox box(QMessageBox::Information, BoxTitle(), BoxText(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEnabled(true);
    return box.exec() == QMessageBox::Yes;
}

} // namespace slidewell
