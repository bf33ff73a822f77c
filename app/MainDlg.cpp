/*
 * Runs the main window, a frameless, fixed-size window shaped and painted from a background
 * picture. It holds a list of presentation paths, a line showing the output folder and picture
 * buttons that each call one command. List commands copy the widget's lines into a FileList, hand
 * it to the file-list helpers and write the result back. Messages and dialogs go through
 * replaceable sinks that fall back to owned Qt ones. Convert runs the batch on a worker thread
 * with the window disabled, and a close during a run requests cancellation and completes once the
 * run returns.
 */
#include "app/MainDlg.h"

#include "app/AboutDlg.h"
#include "app/HelpFile.h"
#include "app/MainDlgDialogs.h"
#include "app/MessageBoxes.h"
#include "app/MySheet.h"
#include "app/PictureButton.h"
#include "app/ProgressDlg.h"
#include "app/QueuedBatchUi.h"
#include "app/SkinImages.h"
#include "app/WorkerThread.h"
#include "base/RunCancel.h"
#include "convert/BatchUi.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QUrl>
#include <QWindow>
#include <algorithm>

namespace slidewell {
namespace {

// What a batch started from the window reports through.
class WindowBatchUi final : public BatchUi {
public:
    explicit WindowBatchUi(CMainDlg& window) : window_(window) {}

    MessageSink& Messages() override { return window_.Messages(); }

    std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) override
    {
        // Each progress dialog is started with GoModal before it is returned. It watches the
        // current run's cancel token, so its Cancel reaches the batch.
        auto progress = std::make_unique<CProgressDlg>(&window_, title, false);
        progress->GoModal(title, false);
        // CurrentRunCancel is the token that OnConvert installs through ScopedRunCancel for the
        // length of the run.
        progress->WatchForCancel(CurrentRunCancel());
        return progress;
    }

    void OpenFolder(const std::string& path) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }

private:
    CMainDlg& window_;
};

// A line keeps its path's own bytes: a name that is not UTF-8 is shown
// with replacement marks but converted under its real name.
void AddLine(QListWidget& list, const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path);
    auto* item = new QListWidgetItem(QFile::decodeName(bytes), &list);
    item->setData(Qt::UserRole, bytes);
}

std::string LineOf(const QListWidgetItem& item)
{
    const QVariant bytes = item.data(Qt::UserRole);
    // An item with no stored bytes falls back to the local file-name encoding of its text.
    return (bytes.isValid() ? bytes.toByteArray() : QFile::encodeName(item.text())).toStdString();
}

// The batch list; while empty it says how to fill it.
class FileListBox final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        // The hint is painted only over an empty list and after the normal paint, so it never
        // covers items.
        if (count() > 0)
            return;
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = viewport()->rect();
        // The picture's centre sits 14 pixels above the viewport's centre: a 44 by 32 rounded box
        // with a plus sign inside. The text's top edge lies 24 pixels below that point.
        const QPointF centre(area.center().x(), area.center().y() - 14);
        painter.setPen(QPen(QColor(0xB9, 0xC3, 0xD1), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(centre.x() - 22, centre.y() - 16, 44, 32), 4, 4);
        painter.drawLine(centre + QPointF(-8, 0), centre + QPointF(8, 0));
        painter.drawLine(centre + QPointF(0, -8), centre + QPointF(0, 8));
        painter.setPen(QColor(0x8A, 0x95, 0xA5));
        painter.drawText(QRectF(area.left(), centre.y() + 24, area.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("Press Add to choose presentations"));
    }
};

} // namespace

CMainDlg::CMainDlg(SettingsStore& store, ConvertFunction convert, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      store_(store), convert_(std::move(convert)), ownMessages_(std::make_unique<MessageBoxes>(this)),
      ownDialogs_(std::make_unique<QtMainDlgDialogs>(this)), batchUi_(std::make_unique<WindowBatchUi>(*this)),
      messages_(ownMessages_.get()), dialogs_(ownDialogs_.get())
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Slidewell"));
    setWindowIcon(LoadProgramIcon());

    background_ = LoadBitmapResource(140);
    shape_ = ShapeFromBackground(background_);
    // The window is fixed at 594 by 404, and every child is placed at absolute coordinates inside
    // it.
    setGeometry(0, 0, 594, 404);
    setFixedSize(594, 404);
    // A missing picture leaves the window rectangular.
    if (!shape_.isEmpty())
        setMask(shape_);

    list_ = new FileListBox(this);
    list_->setObjectName(QStringLiteral("1005"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setSortingEnabled(false);
    // Long paths lose their middle, so the start and the file name stay visible.
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setGeometry(238, 99, 335, 225);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral(
        "QListWidget { background: #ffffff; color: #1f2937; outline: 0; }"
        "QListWidget::item { padding: 3px 4px; border-bottom: 1px solid #eef1f6; }"
        "QListWidget::item:selected { background: #d5f1ee; color: #0f3d3a; }"
        "QScrollBar:vertical { background: #f1f4f8; width: 10px; margin: 0; border-radius: 5px; }"
        "QScrollBar::handle:vertical { background: #b9c3d1; min-height: 24px; border-radius: 5px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("1017"));
    label_->setGeometry(244, 364, 300, 20);
    label_->setWordWrap(false);
    label_->setTextFormat(Qt::PlainText);
    // Drawn over the background, and dragging on it moves the window.
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setStyleSheet(QStringLiteral("QLabel { color: #1f2937; background: transparent; }"));

    // Each call gives the id, tooltip and position, then the bitmap resource ids for the normal,
    // pressed and hover pictures and the mask.
    AddButton(IdMinimize, "Minimize", 519, 13, 143, 148, 147, 144, &CMainDlg::OnMinimize);
    AddButton(IdClose, "Close", 549, 13, 141, 145, 146, 144, &CMainDlg::OnClose);
    AddButton(IdBrowse, "Browse the destination folder", 543, 357, 149, 152, 150, 151, &CMainDlg::OnBrowse);
    AddButton(IdAbout, "About", 18, 349, 153, 154, 155, 156, &CMainDlg::OnAbout);
    AddButton(IdHelp, "Help", 71, 349, 160, 161, 162, 156, &CMainDlg::OnHelp);
    AddButton(IdConvert, "Start the converting process", 39, 232, 166, 167, 168, 170, &CMainDlg::OnConvert);
    AddButton(IdOptions, "Conversion options", 119, 284, 210, 211, 213, 212, &CMainDlg::OnOptions);
    AddButton(IdAdd, "Add PowerPoint files to the list", 21, 164, 171, 172, 174, 173, &CMainDlg::OnAdd);
    AddButton(IdRemove, "Remove the selected files", 109, 164, 175, 176, 178, 177, &CMainDlg::OnRemove);
    AddButton(IdNewList, "Create an empty list of files", 21, 96, 179, 180, 182, 181, &CMainDlg::OnNewList);
    AddButton(IdOpenList, "Open a previous saved list of files", 86, 96, 184, 185, 187, 186, &CMainDlg::OnOpenList);
    AddButton(IdSaveList, "Save the current list of files", 149, 96, 188, 189, 191, 190, &CMainDlg::OnSaveList);

    InitOutputFolder();
    list_->setFocus();
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::SetMessages(MessageSink* messages)
{
    // Null restores the window's own message boxes, so an injected sink can be removed again.
    messages_ = messages ? messages : ownMessages_.get();
}

void CMainDlg::SetDialogs(MainDlgDialogs* dialogs)
{
    dialogs_ = dialogs ? dialogs : ownDialogs_.get();
}

void CMainDlg::AddButton(int id, const char* tooltip, int x, int y, int normal, int pressed, int hover, int mask,
                         void (CMainDlg::*command)())
{
    auto* button = new PictureButton(this);
    button->setObjectName(QString::number(id));
    button->setFocusPolicy(Qt::TabFocus);
    button->SetTooltipText(QString::fromUtf8(tooltip));
    button->SetBitmaps(normal, pressed, hover, 0, 0, mask, 0, 0, 0);
    if (button->Shape().isEmpty())
        button->resize(button->sizeHint());
    button->move(x, y);
    connect(button, &PictureButton::clicked, this, command);
    // A repeated id replaces the stored pointer, while the earlier button stays a child of the
    // window.
    buttons_[id] = button;
}

PictureButton* CMainDlg::Button(int id) const
{
    auto it = buttons_.find(id);
    // An unknown id gives null.
    return it == buttons_.end() ? nullptr : it->second;
}

void CMainDlg::InitOutputFolder()
{
    // DefaultOutputDir is used only to create its parent folder. The folder shown comes from the
    // store.
    const std::string fallback = DefaultOutputDir();
    // The documents folder itself is made when missing, as the desktop does.
    QDir().mkpath(QFileInfo(QString::fromStdString(fallback)).path());
    const std::string folder = StoredOutputDir(store_);
    label_->setText(QString::fromStdString(folder));
    label_->setToolTip(label_->text());
    // One level only; a failure shows up when the converter writes there.
    if (!QFileInfo::exists(label_->text()))
        QDir().mkdir(label_->text());
}

std::vector<std::string> CMainDlg::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list_->count()));
    for (int i = 0; i < list_->count(); ++i)
        lines.push_back(LineOf(*list_->item(i)));
    return lines;
}

FileList CMainDlg::CurrentList() const
{
    return FileList{Lines(), modified_};
}

void CMainDlg::SetList(const FileList& list)
{
    // The widget is rebuilt only when the lines differ, so a cancelled or failed open keeps the
    // current items and their selection. The modified flag is always taken from the list.
    if (list.lines != Lines()) {
        list_->clear();
        for (const std::string& line : list.lines)
            AddLine(*list_, line);
    }
    modified_ = list.modified;
}

void CMainDlg::OnNewList()
{
    // The question comes only for a non-empty, modified list, and the result of the save is
    // ignored.
    if (list_->count() > 0 && modified_ && messages_->AskYesNo(kSaveUnsavedListQuestion)) {
        FileList list = CurrentList();
        SaveFileList(list, *dialogs_, *messages_);
    }
    // Emptied even when the save was cancelled.
    list_->clear();
    modified_ = false;
}

void CMainDlg::OnOpenList()
{
    FileList list = CurrentList();
    OpenFileList(list, *dialogs_, *messages_);
    SetList(list);
}

void CMainDlg::OnSaveList()
{
    FileList list = CurrentList();
    SaveFileList(list, *dialogs_, *messages_);
    // modified_ drops only when SaveFileList succeeded, because only then is the flag in the copy
    // cleared.
    modified_ = list.modified;
}

void CMainDlg::OnAdd()
{
    const std::vector<std::string> paths = dialogs_->AskPresentations();
    for (const std::string& path : paths) {
        // The limit is checked before each add. A selection that crosses kMaxAddedLines adds lines
        // up to the limit, shows the message once and drops the rest. A list that is already full
        // adds nothing.
        if (list_->count() >= kMaxAddedLines) {
            messages_->ShowMessage("Only the first 100 ppt will be added.");
            break;
        }
        AddLine(*list_, path);
        // The flag is set per added line, so a dialog that returns no paths leaves it alone.
        modified_ = true;
    }
}

void CMainDlg::OnRemove()
{
    std::vector<int> rows;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected())
            rows.push_back(i);
    }
    if (rows.empty()) {
        messages_->ShowMessage("Please select the file(s) first!");
        return;
    }
    // Rows are removed from last to first, so each takeItem leaves the lower indexes valid; rows 1
    // and 3 are removed as 3, then 1.
    std::for_each(rows.rbegin(), rows.rend(), [this](int row) { delete list_->takeItem(row); });
    modified_ = true;
}

void CMainDlg::OnBrowse()
{
    std::optional<std::string> folder = dialogs_->AskOutputFolder();
    if (!folder)
        return;
    label_->setText(QString::fromStdString(*folder));
    label_->setToolTip(label_->text());
    // The label is translucent over the painted background, so the area under it is repainted to
    // clear the old text.
    update(label_->geometry());
    // The choice is stored at once under kOutputDirSetting. A cancelled dialog returns earlier and
    // writes nothing.
    store_.WriteString(kOutputDirSetting, *folder);
}

void CMainDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CMainDlg::OnHelp()
{
    OpenHelpFile(this, *messages_, kMainWindowHelpTopic);
}

void CMainDlg::OnConvert()
{
    // With no converter, or with a run already going, this does nothing.
    if (!convert_ || run_)
        return;
    {
        // The batch runs on a thread of its own so that this window keeps
        // painting and Cancel acts at once, even during a long engine call.
        RunCancelToken token;
        const ScopedRunCancel current(token);
        QueuedBatchUi ui(*this, *batchUi_, token);
        const std::vector<std::string> files = Lines();
        const std::string folder = label_->text().toStdString();
        // run_ points at the stack token only inside this block. RunEnd clears it and re-enables
        // the window on any exit from the block, an exception included.
        run_ = &token;
        setEnabled(false);
        struct RunEnd {
            CMainDlg& window;
            ~RunEnd()
            {
                window.run_ = nullptr;
                window.setEnabled(true);
            }
        } end{*this};
        // The lambda captures files, folder, ui and the token by reference, so it relies on this
        // call returning only after convert_ has ended.
        RunOnWorkerThread([&] { convert_(files, folder, ui); });
    }
    // A close asked for during the run is carried out here, after RunEnd has cleared run_, so
    // OnClose now closes the window.
    if (closeAfterRun_)
        OnClose();
}

void CMainDlg::OnOptions()
{
    // The sheet gets the sink only when one was injected; with the window's own boxes it gets
    // null.
    CMySheet sheet(store_, this, messages_ == ownMessages_.get() ? nullptr : messages_);
    sheet.exec();
}

void CMainDlg::OnMinimize()
{
    showMinimized();
}

void CMainDlg::OnClose()
{
    if (run_) {
        // The run ends first; the window closes when it has.
        run_->Request(kCancelRun);
        closeAfterRun_ = true;
        return;
    }
    // Nothing is asked and nothing is stored.
    QDialog::done(QDialog::Rejected);
}

void CMainDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help. Return, Enter and Escape are swallowed, so QDialog's keyboard handling never
    // accepts or rejects the window.
    switch (event->key()) {
    case Qt::Key_F1:
        OnHelp();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    // A close from the window system during a run is refused and turned into a cancel request.
    // OnConvert then closes the window after the run.
    if (run_) {
        event->ignore();
        OnClose();
        return;
    }
    event->accept();
    OnClose();
}

void CMainDlg::paintEvent(QPaintEvent* event)
{
    // Without the background picture, the dialog paints the default way.
    if (background_.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), background_);
}

void CMainDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Any free point of the window drags it, as a caption would.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // This is the fallback when the window system can't start a move. The offset from the frame's
    // corner is kept, and mouseMoveEvent moves the window by it.
    dragging_ = true;
    // For example, a press at global (300, 200) on a window at (100, 50) keeps (200, 150). A
    // pointer at (310, 205) then places the window at (110, 55).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CMainDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

void CMainDlg::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace slidewell
