#pragma once

#include "backup/ZipArchive.h"
#include "core/DateTime.h"
#include "core/MessageBoxes.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace twinfold {

class AnimationBox;
class BlockProgressBar;
class IconButton;

// Where the controls of "Form_Zip" stand for a client area of that size; fractions are cut.
struct BackupGeometry
{
    QRect avi; // as created; the clip's frame size replaces the size when it opens
    QRect labelS1, labelS2, label1, progress, label2, save, exit;
};
BackupGeometry backupGeometry(QSize client);

// The backup dialog "Form_Zip": shows the archive's name, writes the archive when the create button
// is pressed, file by file with its progress, and then reports success.
class BackupDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOuterWidth = 500;
    static constexpr int kOuterHeight = 330;
    static constexpr int kFilePauseMilliseconds = 10;
    static constexpr int kDonePauseMilliseconds = 1000;
    // Inside a file, window messages are processed between blocks at most this often.
    static constexpr int kEventsEveryMilliseconds = 30;

    // The archive's name is fixed by the moment given, the dialog's opening.
    BackupDialog(QWidget* parent, const std::string& workingFolder, std::vector<std::string> files, int nPubLang,
                 MessageBoxes& boxes, const LocalDateTime& opened = nowLocal());

    const std::string& archiveName() const { return m_archive; }
    // How the writing ended; none before it started.
    std::optional<ZipResult> result() const { return m_result; }
    // The listed files the archive does not hold, once written.
    const std::vector<LeftOutFile>& leftOut() const { return m_leftOut; }

    // File index of count as a whole percentage: computed in double precision and cut, so the 29th of
    // 100 files shows 28, as the Windows program did.
    static int progressPercent(int index, int count);

    // The create button's action: writes the archive once and shows the outcome.
    void CREATEZIP(const std::string& archive, const std::vector<std::string>& files, const QString& successText);
    // Shows file number index of count; with pause, 10 ms of window messages follow.
    void PROGRESSUPDATE(int index, const std::string& file, int count, bool pause);

signals:
    // After PROGRESSUPDATE has shown file index, before its pause.
    void progressShown(int index, int count);

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void applyGeometry();
    void showSuccess(const QString& successText);
    void showFailure();
    void announceResult(const QString& text);

    std::vector<std::string> m_files;
    int m_nPubLang;
    MessageBoxes& m_boxes;
    std::string m_archive;
    int m_fz;
    bool m_writing = false;
    bool m_closeRequested = false;
    std::optional<ZipResult> m_result;
    std::vector<LeftOutFile> m_leftOut;

    AnimationBox* m_avi = nullptr;
    QLabel* m_labelS1 = nullptr;
    QLabel* m_labelS2 = nullptr;
    QLabel* m_label1 = nullptr;
    BlockProgressBar* m_progress = nullptr;
    QLabel* m_label2 = nullptr;
    IconButton* m_save = nullptr;
    IconButton* m_exit = nullptr;
};

// The Backup command's dialog: opened modally for the files of the list, archive in the working
// folder; returns when it has closed.
void MYBACKUPZIP(QWidget* parent, const std::string& workingFolder, const std::vector<std::string>& files,
                 int nPubLang, MessageBoxes& boxes);

} // namespace twinfold
