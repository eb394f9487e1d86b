#pragma once

#include "ui/base/TableFonts.h"

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace twinfold {

class ButtonBar;
class ClickableLabel;
class Commands;
class ComparisonGrid;
class Configuration;
class DesktopFileTypePictures;
class LanguageCombo;
class LauncherWindow;
class OuterPlacement;
class QtMessageBoxes;
class WorkTable;

// What the table window works with, alive while it exists.
struct TableEnvironment
{
    WorkTable& table;
    const Configuration& configuration;
    QtMessageBoxes& boxes;
    const LauncherWindow& launcher;
    // Asked at the moment a copy log is written (the working folder is its "BACKUP" subfolder).
    std::function<std::string()> currentFolder;
};

// The shared items of the table window's life: created by TABLE1, discarded when it ends.
struct TableShared
{
    int nPubLang = 2;
    int baseFontSize = 14; // S
    TableFonts aFontTbr;
};

// A language number outside the selector's 1..5 is taken as 2, the stored default.
int sanitizedLanguage(int number);

// TABLE1: base font size, language read, table fonts, the window until it closes, language stored.
void TABLE1(TableEnvironment& environment);

// "Forma_1": title area, grid "oBrw1" with the log box "Edit_Memo" in the same place, and the button
// bar on the bottom strip.
class TableWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 148;
    static constexpr int kBandHeight = 148 / 3;
    static constexpr int kStripHeight = 70;
    static constexpr int kMinimumWidth = 780;
    static constexpr int kMinimumHeight = 500;

    TableWindow(TableEnvironment& environment, TableShared& shared);
    ~TableWindow() override;

    // Shows the window and returns when it has been closed.
    static void FORM_TABLE1(TableEnvironment& environment, TableShared& shared);

    QStringList MYTITLEFORMLANG();
    void RESIZEFORMA1();
    void TBLFOCUS();
    // Window resizing and the maximize button on or off; the minimize button stays.
    void setResizable(bool on);
    bool isResizable() const { return m_resizable; }

    ComparisonGrid* grid() const { return m_grid; }
    ButtonBar* bar() const { return m_bar; }
    QPlainTextEdit* memo() const { return m_memo; }
    Commands* commands() const { return m_commands.get(); }
    WorkTable& table() const { return m_env.table; }
    const DesktopFileTypePictures& pictures() const { return *m_pictures; }
    int language() const { return m_shared.nPubLang; }
    int totalColumnWidth() const { return m_totalColumnWidth; }
    // Language selector: the flag click, and a pick as the selection change makes it.
    void openLanguageSelector();
    void pickLanguage(int number);
    static QString flagName(int number);

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void initStep();
    void FUNSHEADER();
    QSize minimumClientSize() const;
    QSize minimumClientSize(const QRect& area) const;
    void setMaximizeButton(bool on);
    void fitTitleLines();

    TableEnvironment& m_env;
    TableShared& m_shared;
    QColor m_background;
    QLabel* m_labels[3] = {};
    QFont m_titleFont; // the title lines' own size; smaller only where the window is too narrow
    ClickableLabel* m_notice = nullptr;
    ClickableLabel* m_flag = nullptr;
    LanguageCombo* m_combo = nullptr;
    ComparisonGrid* m_grid = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLabel* m_statusStrip = nullptr;
    ButtonBar* m_bar = nullptr;
    std::unique_ptr<DesktopFileTypePictures> m_pictures;
    std::unique_ptr<Commands> m_commands;
    int m_totalColumnWidth = 0;
    QRect m_initialOuter; // centred, W0 x H0
    OuterPlacement* m_placement = nullptr;
    QMargins m_sizableFrame; // the frame while the window was last sizable
    bool m_initDone = false;
    bool m_resizable = true;
};

} // namespace twinfold
