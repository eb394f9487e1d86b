#include "ui/dialogs/BackupDialog.h"

#include "backup/BackupList.h"
#include "backup/LeftOutText.h"
#include "core/Language.h"
#include "core/Text.h"
#include "platform/FileSystem.h"
#include "ui/base/Background.h"
#include "ui/base/Images.h"
#include "ui/base/Metrics.h"
#include "ui/base/Pause.h"
#include "ui/base/QtText.h"
#include "ui/base/WindowPlacement.h"
#include "ui/widgets/AnimationBox.h"
#include "ui/widgets/BlockProgressBar.h"
#include "ui/widgets/DialogButton.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/IconButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

namespace twinfold {

namespace {

const QString kLabelFace = QStringLiteral("Tahoma");
// The large buttons use the program-wide default face, spelt as the table window sets it.
const QString kButtonFace = QStringLiteral("Tahona");
const QColor kDoneBackground(231, 178, 30);
const QColor kProgressBackground(239, 71, 38);

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int points, bool bold,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(makeFont(kLabelFace, points, bold));
    label->setAlignment(alignment);
    return label;
}

} // namespace

BackupGeometry backupGeometry(QSize client)
{
    const int w = client.width();
    const int h = client.height();
    BackupGeometry g;
    g.avi = QRect(110, 30, 40, 40);
    g.labelS1 = QRect(0, 20, w, 30);
    g.labelS2 = QRect(0, 50, w, 30);
    g.label1 = QRect(20, 90, w - 40, 35);
    g.progress = QRect(20, 120, w - 40, 55);
    g.label2 = QRect(20, 180, w - 40, 35);
    g.save = QRect((w - 380) / 2 - 10, h - 76, 190, 56);
    g.exit = QRect((w - 380) / 2 + 200, h - 76, 190, 56);
    return g;
}

int BackupDialog::progressPercent(int index, int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(index) / static_cast<double>(count) * 100.0);
}

BackupDialog::BackupDialog(QWidget* parent, const std::string& workingFolder, std::vector<std::string> files,
                           int nPubLang, MessageBoxes& boxes, const LocalDateTime& opened)
    : QDialog(parent),
      m_files(std::move(files)),
      m_nPubLang(nPubLang),
      m_boxes(boxes),
      m_archive(backupArchiveName(workingFolder, opened)),
      m_fz(MODESIZEFONT() - 4)
{
    setObjectName(QStringLiteral("Form_Zip"));
    setWindowTitle(QString::fromUtf8(pickText(m_nPubLang, "Архив файлов", "Archive file")));
    setWindowIcon(Images::icon(QStringLiteral("iZip48x2")));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(kOuterWidth, kOuterHeight);
    createControls();
    applyGeometry();
    installDialogKeys(*this, {{QKeySequence(Qt::CTRL | Qt::Key_S), "BUTTON_Save"},
                              {QKeySequence(Qt::Key_Return), "BUTTON_Save"},
                              {QKeySequence(Qt::Key_Enter), "BUTTON_Save"}});
}

void BackupDialog::createControls()
{
    const QString archiveFile = qs(platform::fileNameOf(m_archive));

    m_avi = new AnimationBox(this);
    m_avi->setObjectName(QStringLiteral("Avi_1"));
    m_avi->setGeometry(backupGeometry(size()).avi);
    if (m_avi->open(Images::animationData(QStringLiteral("ZIPAVI")), true))
        m_avi->play();

    m_labelS1 = makeLabel(this, "Label_S1", QString::fromUtf8(pickText(m_nPubLang, "Файл - ", "File - ")) + archiveFile,
                          m_fz - 2, true, Qt::AlignCenter);
    m_labelS1->hide();
    m_labelS2 = makeLabel(this, "Label_S2", qs(platform::folderOf(m_archive)), m_fz - 2, true, Qt::AlignCenter);
    m_labelS2->hide();
    m_label1 = makeLabel(this, "Label_1", QString::fromUtf8(pickText(m_nPubLang, "Добавление файла:", "Add file:")),
                         m_fz + 2, false, Qt::AlignHCenter | Qt::AlignTop);

    m_progress = new BlockProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar_1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setBackground(kProgressBackground);

    m_label2 = makeLabel(this, "Label_2", archiveFile, m_fz - 2, true, Qt::AlignHCenter | Qt::AlignTop);

    m_save = makeDialogButton(this, "BUTTON_Save", QStringLiteral("iFloppy48x1"), QStringLiteral("iFloppy48x2"),
                              QColor(0, 128, 0), kButtonFace, m_fz - 2);
    m_save->setCaption(QString::fromUtf8(pickText(m_nPubLang, "Создать\r\nархив", "Create\r\narchive")));
    m_exit = makeDialogButton(this, "BUTTON_Exit", QStringLiteral("iCancel48x1"), QStringLiteral("iCancel48x2"),
                              QColor(255, 0, 0), kButtonFace, m_fz - 2);
    m_exit->setCaption(QString::fromUtf8(pickText(m_nPubLang, "Отмена", "Cancel")));

    connect(m_save, &IconButton::clicked, this, [this] {
        CREATEZIP(m_archive, m_files,
                  QString::fromUtf8(pickText(m_nPubLang, "Архив файлов успешно создан !",
                                             "Archive file is successfully created !")));
    });
    connect(m_exit, &IconButton::clicked, this, &BackupDialog::reject);
}

void BackupDialog::applyGeometry()
{
    const BackupGeometry g = backupGeometry(size());
    // The animation keeps its place; its size is the clip's.
    m_avi->move(g.avi.topLeft());
    m_labelS1->setGeometry(g.labelS1);
    m_labelS2->setGeometry(g.labelS2);
    m_label1->setGeometry(g.label1);
    m_progress->setGeometry(g.progress);
    m_label2->setGeometry(g.label2);
    m_save->setGeometry(g.save);
    m_exit->setGeometry(g.exit);
}

void BackupDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    applyGeometry();
}

void BackupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // 500 x 330 is the outer size, frame included.
    fitOuterSizeAndCentre(*this, QSize(kOuterWidth, kOuterHeight));
    // Its buttons are out of the Tab order, so nothing in the dialog would take the focus and a
    // screen reader would hear nothing of it: the focus starts on the button Enter presses.
    if (m_save->isVisible())
        m_save->setFocus(Qt::ActiveWindowFocusReason);
}

void BackupDialog::announceResult(const QString& text)
{
    // Read out with the button that takes the focus, the only one left: a screen reader speaks the
    // focused control's name and description, not a label that changes beside it.
    m_exit->setAccessibleDescription(text);
    m_exit->setFocus(Qt::OtherFocusReason);
}

void BackupDialog::done(int result)
{
    // Closing while the archive is written stops the writing at the next file or block; the writer
    // then removes what it had written, so no cut archive is left behind.
    m_closeRequested = true;
    QDialog::done(result);
}

void BackupDialog::PROGRESSUPDATE(int index, const std::string& file, int count, bool pause)
{
    m_progress->setValue(index);
    m_label1->setText(qs(platform::fileNameOf(file)) + QStringLiteral("   ") +
                      QString::number(progressPercent(index, count)) + QLatin1Char('%'));
    emit progressShown(index, count);
    // The pause takes every key press for itself, Esc too; Esc still leaves the dialog as Cancel does,
    // which stops the writing before the next file.
    if (pause && pauseWithEvents(kFilePauseMilliseconds) == Qt::Key_Escape)
        reject();
}

void BackupDialog::CREATEZIP(const std::string& archive, const std::vector<std::string>& files,
                             const QString& successText)
{
    const int n = static_cast<int>(files.size());
    // Nothing to pack, or packed already: the archive is made at most once per opening.
    if (n == 0 || m_writing || m_result)
        return;
    m_save->hide();
    m_progress->setRange(1, n);
    setTextColour(m_label1, QColor(0, 0, 0));

    m_writing = true;
    ZipWriting writing;
    // While the compressing threads are behind (a slow disk), the window goes on all the same.
    writing.waiting = [this] {
        QCoreApplication::processEvents();
        return !m_closeRequested;
    };
    writing.leftOut = &m_leftOut;
    const ZipResult result = COMPRESSFILES(
        archive, files,
        [this](int index, const std::string& file, int count) {
            if (m_closeRequested)
                return false;
            PROGRESSUPDATE(index, file, count, true);
            return !m_closeRequested;
        },
        true, true, "",
        [this, sinceEvents = QElapsedTimer()]() mutable {
            // A large file takes many blocks: the window keeps repainting and can still be closed.
            if (!sinceEvents.isValid() || sinceEvents.elapsed() >= kEventsEveryMilliseconds) {
                QCoreApplication::processEvents();
                sinceEvents.start();
            }
            return !m_closeRequested;
        },
        writing);
    m_writing = false;
    m_result = result;

    if (result == ZipResult::Stopped)
        return;
    if (result == ZipResult::CannotCreate) {
        showFailure();
        return;
    }
    setTextColour(m_label1, QColor(255, 0, 0));
    if (pauseWithEvents(kDonePauseMilliseconds) == Qt::Key_Escape)
        reject();
    if (m_closeRequested)
        return;
    // The success text only when every file went in; otherwise how many did not, and a box names them.
    if (m_leftOut.empty()) {
        showSuccess(successText);
        return;
    }
    showSuccess(qs(leftOutSummary(m_nPubLang, m_leftOut.size(), files.size())));
    m_boxes.information("Information", leftOutListing(m_nPubLang, m_leftOut, files.size()));
}

void BackupDialog::showSuccess(const QString& successText)
{
    m_progress->hide();
    m_avi->stop();
    m_avi->hide();
    fillBackground(this, kDoneBackground);
    m_label1->setText(successText);
    m_labelS1->show();
    m_labelS2->show();
    m_progress->show();
    m_exit->setCaption(QString::fromUtf8(pickText(m_nPubLang, "Выход", "Exit")));
    announceResult(successText);
}

void BackupDialog::showFailure()
{
    const char* message = pickText(m_nPubLang, "Не могу создать архив !", "Can not create the archive !");
    m_boxes.stop("Stop", joinLines({m_archive, message}));
    setTextColour(m_label1, QColor(255, 0, 0));
    m_label1->setText(QString::fromUtf8(message));
    announceResult(m_label1->text());
}

void MYBACKUPZIP(QWidget* parent, const std::string& workingFolder, const std::vector<std::string>& files,
                 int nPubLang, MessageBoxes& boxes)
{
    BackupDialog dialog(parent, workingFolder, files, nPubLang, boxes);
    dialog.exec();
}

} // namespace twinfold
