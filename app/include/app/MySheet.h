#pragma once
// The options sheet: four pages over the stored options, OK, Cancel, Apply and Help.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace slidewell {

class MessageSink;
class OptionsPage;
class SettingsStore;

class CMySheet : public QDialog {
    Q_OBJECT
public:
    // messages: where the pages and the sheet report; the sheet's own
    // message boxes when null.
    CMySheet(SettingsStore& store, QWidget* parent = nullptr, MessageSink* messages = nullptr);
    ~CMySheet() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    OptionsPage* Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    int ActiveIndex() const;
    // Switches pages as a click on a tab does; false when the page in hand
    // refuses its values.
    bool SetActivePage(int index);

    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* HelpButton() const { return help_; }

    // The sheet's buttons.
    void OnOk();
    bool OnApply();
    void OnHelp();
    // The help page of the page in hand.
    std::string HelpTopic() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTabChanged(int index);
    void ShowPage(int index);
    void UpdateApply();

    std::unique_ptr<MessageSink> ownMessages_;
    MessageSink* messages_;
    std::vector<OptionsPage*> pages_;
    QTabBar* tabs_;
    QStackedWidget* stack_;
    QPushButton *ok_, *cancel_, *apply_, *help_;
    int current_ = 0;
};

} // namespace slidewell
