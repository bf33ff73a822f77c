/*
 * The About dialog exposes its web and mail link labels. It also holds, as constants, the text
 * each link shows and the address each link opens.
 */
#pragma once
// The About box: banner, icon, version and the maker's two links.

#include <QDialog>

namespace slidewell {

class CLinkLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    CLinkLabel* InternetLink() const { return internet_; }
    CLinkLabel* MailLink() const { return mail_; }

    static constexpr const char* kWebText = "www.norvane.example";
    static constexpr const char* kWebAddress = "https://www.norvane.example/slidewell/";
    static constexpr const char* kMailText = "support@norvane.example";
    // The mail address also carries a message subject.
    static constexpr const char* kMailAddress = "mailto:support@norvane.example?subject=Slidewell%20Feedback";

private:
    CLinkLabel* internet_;
    CLinkLabel* mail_;
};

} // namespace slidewell
