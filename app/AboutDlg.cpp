/*
 * Builds a fixed-size about box: an optional banner picture on top, then the program icon beside a
 * bold version line and two clickable links, then a right-aligned OK button that accepts the
 * dialog. Every widget is a child of the dialog and is placed through nested layouts, so Qt's
 * parent ownership frees them. After construction the dialog keeps only the two link labels, in
 * internet_ and mail_.
 */
#include "app/AboutDlg.h"

#include "app/LinkLabel.h"
#include "app/SkinImages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace slidewell {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Slidewell"));

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Banner"));
    // If the picture fails to load, the banner label stays in the layout with no pixmap instead of
    // stopping the dialog.
    const QImage bannerImage = LoadBitmapResource(193);
    if (!bannerImage.isNull())
        banner->setPixmap(QPixmap::fromImage(bannerImage));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->setPixmap(LoadProgramIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(QStringLiteral("Slidewell v1.67"), this);
    version->setObjectName(QStringLiteral("Version"));
    QFont bold = version->font();
    bold.setBold(true);
    // The size is scaled by 1.15, so a 9 pt base font becomes 10.35 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    version->setFont(bold);

    const QColor blue(0, 0, 255);
    internet_ = new CLinkLabel(this);
    internet_->setObjectName(QStringLiteral("5504"));
    internet_->setText(QString::fromLatin1(kWebText));
    internet_->SetUrl(QString::fromLatin1(kWebAddress));
    // All three states get the same blue, so visiting or hovering never changes the colour. Only
    // the underline that the label adds while hovered shows the state.
    internet_->SetColours(blue, blue, blue);
    mail_ = new CLinkLabel(this);
    mail_->setObjectName(QStringLiteral("5505"));
    mail_->setText(QString::fromLatin1(kMailText));
    mail_->SetUrl(QString::fromLatin1(kMailAddress));
    mail_->SetColours(blue, blue, blue);

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(8);
    // Column 1 takes all spare width, so the captions in column 0 stay narrow and both
    // left-aligned links start at one shared edge.
    links->setColumnStretch(1, 1);
    links->addWidget(new QLabel(QStringLiteral("Internet:"), this), 0, 0);
    links->addWidget(internet_, 0, 1, Qt::AlignLeft);
    links->addWidget(new QLabel(QStringLiteral("E-Mail:"), this), 1, 0);
    links->addWidget(mail_, 1, 1, Qt::AlignLeft);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addSpacing(6);
    text->addLayout(links);
    text->addStretch();

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(16, 12, 16, 0);
    middle->setSpacing(14);
    middle->addWidget(icon);
    middle->addLayout(text, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 14);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(banner);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user can't resize it and the
    // widest row sets the width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace slidewell
