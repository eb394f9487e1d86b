#pragma once

#include "config/Configuration.h"
#include "core/MessageBoxes.h"
#include "core/SettingsRecord.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace twinfold {

class IconButton;

// Where the controls of "Form_Cnfg" stand, in client coordinates, for a client area of that size and
// the base font size fs; fractions are cut. The check boxes are as wide as their captions plus 20.
struct SettingsGeometry
{
    QRect buff;
    std::array<QRect, 4> frames;
    std::array<QRect, 3> pickers;
    std::array<QRect, 3> textBoxes;
    std::array<QRect, 7> checks;
    QRect help, save, exit;
};
SettingsGeometry settingsGeometry(QSize client, int fs, const std::array<int, 7>& checkTextWidths);

// The settings dialog "Form_Cnfg": folders, project file and file types, saved through the
// configuration.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOuterWidth = 760;
    static constexpr int kOuterHeight = 650;
    // Longest text the user can type into a text box; a picker's text is not cut.
    static constexpr int kTypingLimit = 255;

    // Test seams: the folder browser and the Open-file dialog. An empty answer is a cancel. A null
    // pointer restores the platform's standard dialog.
    using FolderPicker = QString (*)(QWidget* parent, const QString& title, const QString& startFolder);
    using FilesPicker = QStringList (*)(QWidget* parent, const QString& title, const QString& start,
                                        const QStringList& filters);
    static void setFolderPicker(FolderPicker picker);
    static void setFilesPicker(FilesPicker picker);

    // The Open-file filters of the language, the first one selected.
    static QStringList projectFilters(int nPubLang);
    // The project box's text for the chosen files: each path followed by one blank; at most 255 files,
    // and nothing for a selection longer than the picker's 32768-character buffer.
    static QString projectTextFromSelection(const QStringList& paths);

    SettingsDialog(QWidget* parent, const Configuration& configuration, int nPubLang, MessageBoxes& boxes);

    // The record as the controls hold it now, in record order.
    SettingsRecord recordFromControls() const;
    // True once Save has stored the settings.
    bool saved() const { return m_saved; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls(const SettingsRecord& record);
    void nameForScreenReaders();
    void applyGeometry();
    void pickFolder(int index);
    void pickProject();
    void save();
    void showHelp();

    const Configuration& m_configuration;
    int m_nPubLang;
    MessageBoxes& m_boxes;
    int m_fs;
    bool m_saved = false;
    // What the dialog last knew of each text: the pickers start from it.
    std::array<QString, 3> m_values;
    std::array<int, 7> m_checkTextWidths{};

    QLabel* m_buff = nullptr;
    std::array<QGroupBox*, 4> m_frames{};
    std::array<IconButton*, 3> m_pickers{};
    std::array<QLineEdit*, 3> m_textBoxes{};
    std::array<QCheckBox*, 7> m_checks{};
    IconButton* m_help = nullptr;
    IconButton* m_save = nullptr;
    IconButton* m_exit = nullptr;
};

// Opens the settings dialog modally; true when the user left with Save.
bool MYEDITSUPERHEADER(QWidget* parent, const Configuration& configuration, int nPubLang, MessageBoxes& boxes);
// The English captions, for every language but 1.
void MYCHANGEOBJLANG(QDialog* dialog, int nPubLang);
// The help box: information icon, titled "Помощь" or "Help".
void MYHELP(int nPubLang, MessageBoxes& boxes);

} // namespace twinfold
