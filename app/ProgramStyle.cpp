/*
 * Sets the look of the whole program: the Fusion style when it is available, a 9-point Liberation
 * Sans font, a light palette with dark text and a teal highlight, and a style sheet for group
 * boxes and tool tips. Every setting is application-wide.
 */
#include "app/ProgramStyle.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace slidewell {

void ApplyProgramStyle(QApplication& app)
{
    // If Fusion cannot be created, the current style stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // This matches OptionsPage::PageFont, so the option pages and the rest of the program use the
    // same font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);

    // Starting from the style's standard palette keeps the style's values for every role not set
    // here.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF9));
    palette.setColor(QPalette::Button, QColor(0xF7, 0xF9, 0xFC));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF2, 0xF7));
    palette.setColor(QPalette::WindowText, QColor(0x1F, 0x29, 0x37));
    palette.setColor(QPalette::ButtonText, QColor(0x1F, 0x29, 0x37));
    palette.setColor(QPalette::Text, QColor(0x1F, 0x29, 0x37));
    palette.setColor(QPalette::Highlight, QColor(0x1F, 0x9C, 0x8E));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x1C, 0x30, 0x58));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    // Disabled colours are set separately so greyed text stays grey in Text, WindowText and
    // ButtonText.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9A, 0xA3, 0xAF));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0xA3, 0xAF));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9A, 0xA3, 0xAF));
    QApplication::setPalette(palette);

    app.setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #d3dae4; border-radius: 6px; margin-top: 0.7em; background: #ffffff; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 4px;"
        " color: #1c3058; font-weight: bold; }"
        "QToolTip { color: #ffffff; background-color: #1c3058; border: 1px solid #2bb3a3; padding: 3px; }"));
}

} // namespace slidewell
