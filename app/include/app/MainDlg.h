#pragma once
// The main window: a skinned, frameless dialog holding the list of
// presentations, the output folder and a picture button for every command.

#include "app/FileListCommands.h"

#include <QDialog>
#include <QImage>
#include <QRegion>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace slidewell {

class BatchUi;
class MainDlgDialogs;
class MessageSink;
class PictureButton;
class RunCancelToken;
class SettingsStore;

// Runs a batch over the files into the output folder, reporting through ui.
using ConvertFunction =
    std::function<void(const std::vector<std::string>& files, const std::string& outputFolder, BatchUi& ui)>;

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    // Control numbers of the window's buttons.
    enum Control {
        IdMinimize = 1000,
        IdBrowse = 1006,
        IdNewList = 1007,
        IdAbout = 1008,
        IdHelp = 1009,
        IdOpenList = 1012,
        IdSaveList = 1013,
        IdAdd = 1014,
        IdRemove = 1015,
        IdConvert = 1016,
        IdClose = 1018,
        IdOptions = 1038,
    };
    static constexpr int kMaxAddedLines = 100;

    CMainDlg(SettingsStore& store, ConvertFunction convert, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Replace the message boxes and file dialogs, as tests do.
    void SetMessages(MessageSink* messages);
    void SetDialogs(MainDlgDialogs* dialogs);

    MessageSink& Messages() { return *messages_; }
    BatchUi& Ui() { return *batchUi_; }
    QListWidget* ListBox() const { return list_; }
    QLabel* OutputLabel() const { return label_; }
    PictureButton* Button(int id) const;
    std::vector<std::string> Lines() const;
    bool IsModified() const { return modified_; }
    const QImage& Background() const { return background_; }
    const QRegion& Shape() const { return shape_; }

    // The commands. Convert returns when the batch has ended; the window's
    // events go on meanwhile, and closing the window cancels the batch.
    void OnNewList();
    void OnOpenList();
    void OnSaveList();
    void OnAdd();
    void OnRemove();
    void OnBrowse();
    void OnAbout();
    void OnHelp();
    void OnConvert();
    void OnOptions();
    void OnMinimize();
    void OnClose();

public slots:
    // Enter and Escape do nothing; only Close ends the window.
    void accept() override {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FileList CurrentList() const;
    void SetList(const FileList& list);
    void AddButton(int id, const char* tooltip, int x, int y, int normal, int pressed, int hover, int mask,
                   void (CMainDlg::*command)());
    void InitOutputFolder();

    SettingsStore& store_;
    ConvertFunction convert_;
    std::unique_ptr<MessageSink> ownMessages_;
    std::unique_ptr<MainDlgDialogs> ownDialogs_;
    std::unique_ptr<BatchUi> batchUi_;
    MessageSink* messages_;
    MainDlgDialogs* dialogs_;
    QImage background_;
    QRegion shape_;
    QListWidget* list_;
    QLabel* label_;
    std::map<int, PictureButton*> buttons_;
    bool modified_ = false;
    // The token of the conversion under way, if one is.
    RunCancelToken* run_ = nullptr;
    bool closeAfterRun_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace slidewell
