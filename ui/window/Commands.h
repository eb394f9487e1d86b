#pragma once

#include "core/CompareCommand.h"
#include "core/FileCopy.h"
#include "ui/window/TableWindow.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <string>

namespace twinfold {

class TableWindow;
class FileTypePictures;

// The commands of the button bar as the table window runs them: each one does its work through the
// engine and leaves the bar, the grid and the log box in the mode that offers what may follow.
class Commands : public CompareHooks, public CopyProgress
{
public:
    Commands(TableWindow& window, TableEnvironment& environment, FileTypePictures& pictures);

    // Compare: 1 when the checks passed and the table was filled, 0 after a check's message.
    int MYBUTTONRUN1();
    // The copy views 1 -> 2 and 2 -> 1.
    void MYBUTTONRUN2();
    void MYBUTTONRUN3();
    // Backup: the browse buttons give way to the backup dialog, then come back.
    void MYBUTTONRUN4();
    // After a copy mark changed in the grid.
    void MYCHECKBOX2();
    void cancelView();
    // The window side of the copy: the log box in the grid's place, then only Exit.
    void copyFiles(int direction, const std::string& title);
    // The copy's first step: the log box in the grid's place, the commands gone.
    void showLogBox();
    void exitProgram();

    // The bar's buttons run these: each command and what the button does around it.
    void compareButton();

    // CompareHooks
    void disableCommands() override;
    void enableCommands() override;
    void examining(std::size_t examined, std::size_t total) override;
    void examiningDone() override;
    // CopyProgress
    void logChanged(const std::string& logText) override;
    void fileStarting() override;
    void fileFinished() override;
    void logNotWritten(const FileFailure& failure) override;

    std::string workingFolder() const;

    // How long the copy pauses after each file; tests may shorten it.
    static constexpr int kCopyPauseMilliseconds = 100;

private:
    void buildView(int direction);
    void refreshFooters();

    TableWindow& m_window;
    TableEnvironment& m_env;
    FileTypePictures& m_pictures;
    // Bytes of the copy log the log box already shows.
    std::size_t m_logShown = 0;
    // How far a long Compare's look-ups are, while they run.
    QPointer<QLabel> m_progress;
};

} // namespace twinfold
