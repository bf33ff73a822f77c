/*
 * Draws a single-line label as a hyperlink and opens its address when clicked. The label paints
 * its own text in a colour chosen by state, with hover before visited before plain. It underlines
 * only while hovered and sizes itself to fit its text. A left-button release inside it opens the
 * address through the injected opener or OpenUrl, which tries the desktop URL handler and then the
 * registered browser. Results follow a code scheme in which values above 32 mean success and lower
 * ones pick a message from HyperlinkErrorReason.
 */
#include "app/LinkLabel.h"

#include "app/MessageBoxes.h"
#include "base/TextFormat.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace slidewell {
namespace {

// These follow the scheme HyperlinkErrorReason reads: 31 and 2 give its no-association and
// file-not-found texts, and 33 lies above the 32 that Click takes as success.
constexpr int kNoAssociation = 31;
constexpr int kFileNotFound = 2;
constexpr int kOpened = 33;

// The Exec line of the desktop entry registered for web pages, with its
// URL placeholder written the way the cut expects it.
std::string RegisteredBrowserCommand()
{
    // A set, non-empty BROWSER wins. Appending %1 lets it go through the same cut as a desktop
    // entry, so "mybrowser" becomes "mybrowser %1".
    if (const char* browser = std::getenv("BROWSER"); browser && *browser)
        return std::string(browser) + " %1";
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // The query gets at most five seconds. A timeout, a failure or an empty answer gives an empty
    // command, which OpenUrl reports as no association.
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return {};
    const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty())
        return {};
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&in);
    while (!lines.atEnd()) {
        QString line = lines.readLine();
        // Only the first Exec line counts; a file without one gives an empty command.
        if (line.startsWith(QStringLiteral("Exec="))) {
            QString command = line.mid(5);
            // The file and URL field codes %u, %U, %f and %F all become %1, so BrowserCommandLine
            // has one placeholder to cut at. Any other codes stay as they are.
            for (const char* code : {"%u", "%U", "%f", "%F"})
                command.replace(QLatin1String(code), QStringLiteral("%1"));
            return command.toStdString();
        }
    }
    return {};
}

} // namespace

std::string HyperlinkErrorReason(int code)
{
    switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return FormatText("Unknown Error (%d) occurred.", code);
    }
}

// Keeps the command up to its first placeholder, quoted form first, drops everything after it and
// appends the address after a space. For example, "view \"%1\" --new" with "a" gives "view  a". A
// command with no placeholder gets the address appended whole.
std::string BrowserCommandLine(const std::string& registered, const std::string& address)
{
    std::string command = registered;
    std::size_t cut = command.find("\"%1\"");
    if (cut == std::string::npos)
        cut = command.find("%1");
    if (cut != std::string::npos)
        command.resize(cut);
    return command + " " + address;
}

int OpenUrl(const std::string& address)
{
    if (QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(address))))
        return kOpened;
    const std::string registered = RegisteredBrowserCommand();
    if (registered.empty())
        return kNoAssociation;
    // The address is one argument of its own: nothing in it is parsed as a
    // command.
    QStringList words = QProcess::splitCommand(QString::fromStdString(BrowserCommandLine(registered, "")));
    if (words.isEmpty())
        return kNoAssociation;
    const QString program = words.takeFirst();
    words << QString::fromStdString(address);
    // A program that fails to start is reported as file-not-found.
    return QProcess::startDetached(program, words) ? kOpened : kFileNotFound;
}

CLinkLabel::CLinkLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // With plain text, markup in the caption shows literally, and the text FitToText measures is
    // the same text paintEvent draws.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
}

void CLinkLabel::SetUrl(const QString& address)
{
    address_ = address;
    // An empty caption takes the address, so SetUrl alone is enough; a caption set earlier is
    // kept.
    if (text().isEmpty())
        setText(address);
    setToolTip(address);
    FitToText();
}

void CLinkLabel::SetColours(const QColor& link, const QColor& visited, const QColor& hover)
{
    link_ = link;
    visited_Colour_ = visited;
    // An invalid hover colour falls back to the application palette's highlight colour.
    hover_Colour_ = hover.isValid() ? hover : QApplication::palette().color(QPalette::Highlight);
    update();
}

QColor CLinkLabel::CurrentColour() const
{
    return hovering_ ? hover_Colour_ : visited_ ? visited_Colour_ : link_;
}

void CLinkLabel::FitToText()
{
    QFont underlined = font();
    underlined.setUnderline(true);
    // The size is measured with the underlined font that the hover state uses.
    const QSize textSize = QFontMetrics(underlined).size(Qt::TextSingleLine, text());
    const QMargins m = contentsMargins();
    const QSize size(textSize.width() + m.left() + m.right(), textSize.height() + m.top() + m.bottom());
    QRect old = geometry();
    QRect fitted(old.topLeft(), size);
    // The label is refitted around its alignment point. Centred text keeps its centre,
    // right-aligned text its right edge, and anything else its left edge; vertically, only
    // centring moves the top. For example, a centred label 200 wide that needs 120 moves its left
    // edge right by 40.
    if (alignment() & Qt::AlignHCenter)
        fitted.moveLeft(old.left() + (old.width() - size.width()) / 2);
    else if (alignment() & Qt::AlignRight)
        fitted.moveRight(old.right());
    if (alignment() & Qt::AlignVCenter)
        fitted.moveTop(old.top() + (old.height() - size.height()) / 2);
    setGeometry(fitted);
}

void CLinkLabel::SetHovering(bool on)
{
    // The underline is kept in the widget font, which paintEvent draws with.
    hovering_ = on;
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    update();
}

void CLinkLabel::enterEvent(QEnterEvent* event)
{
    SetHovering(true);
    QLabel::enterEvent(event);
}

void CLinkLabel::leaveEvent(QEvent* event)
{
    SetHovering(false);
    QLabel::leaveEvent(event);
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release over the label opens it, so pressing and then dragging off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QLabel::mouseReleaseEvent(event);
}

void CLinkLabel::Click()
{
    // Hover is cleared before opening, so the label returns to its plain or visited look.
    SetHovering(false);
    const int result = opener_ ? opener_(address_.toStdString()) : OpenUrl(address_.toStdString());
    // A value above 32 counts as opened and marks the link visited. Anything else beeps and shows
    // the reason, so 31 shows the no-association text.
    if (result > 32) {
        visited_ = true;
        update();
        return;
    }
    QApplication::beep();
    const std::string text = "Unable to open hyperlink:\n\n" + HyperlinkErrorReason(result);
    // The injected message sink is used when there is one; otherwise a message box opens on the
    // top-level window.
    if (messages_) {
        messages_->ShowMessage(text);
    } else {
        MessageBoxes boxes(window());
        boxes.ShowMessage(text);
    }
}

void CLinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(CurrentColour());
    painter.setFont(font());
    // The text is drawn directly in the state colour, so the palette's text colour has no effect
    // on it.
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

} // namespace slidewell
