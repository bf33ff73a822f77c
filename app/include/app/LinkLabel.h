#pragma once
// A text label that opens an address when clicked.

#include <QColor>
#include <QLabel>
#include <functional>
#include <string>

namespace slidewell {

class MessageSink;

// The reason shown for a failed open, by the shell's result code.
std::string HyperlinkErrorReason(int code);

// A registered browser command line cut before its "%1" placeholder, then
// a space and the address.
std::string BrowserCommandLine(const std::string& registered, const std::string& address);

// Opens an address with the desktop's handler, else with the registered
// web browser; returns a code above 32 on success.
int OpenUrl(const std::string& address);

class CLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLinkLabel(QWidget* parent = nullptr);

    void SetUrl(const QString& address);
    QString Url() const { return address_; }
    // A hover colour that is not valid selects the system's highlight colour.
    void SetColours(const QColor& link, const QColor& visited, const QColor& hover = QColor());
    // Fits the label to its text, keeping the side its alignment names.
    void FitToText();

    // Where failures are reported; the label's own message boxes otherwise.
    void SetMessages(MessageSink* messages) { messages_ = messages; }
    // What a click calls; OpenUrl by default.
    void SetOpener(std::function<int(const std::string&)> opener) { opener_ = std::move(opener); }

    bool IsVisited() const { return visited_; }
    bool IsHovering() const { return hovering_; }
    QColor CurrentColour() const;

    // Opens the address as a click does.
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetHovering(bool on);

    QString address_;
    QColor link_{0, 0, 238}, visited_Colour_{85, 26, 139}, hover_Colour_{255, 0, 0};
    bool hovering_ = false;
    bool visited_ = false;
    MessageSink* messages_ = nullptr;
    std::function<int(const std::string&)> opener_;
};

} // namespace slidewell
