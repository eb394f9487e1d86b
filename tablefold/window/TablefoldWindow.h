#pragma once

#include "tablefold/cli/Arguments.h"
#include "tablefold/window/BackgroundRun.h"
#include "tablefold/window/PairView.h"
#include "tablefold/window/WindowComparison.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace twinfold::tablefold {

class MemoPanel;
class ProgressStrip;
class RecordGrid;
class RecordModel;
class StructurePanel;
class TableHeaderBand;

// Tablefold's window for two tables: a header band each, the structure panel, the record grid with
// its filter, the difference and find commands, the key and the options that compare again, the
// memo panel, the counts, and a progress strip. Every comparison runs off the window's thread; the
// grid goes on showing the last one until the next is done.
class TablefoldWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Compares the tables of the arguments with their options at once.
    explicit TablefoldWindow(const Arguments& arguments, QWidget* parent = nullptr);
    ~TablefoldWindow() override;

    // Compares again with the key given by its field names (empty: by record number).
    void chooseKey(const std::vector<std::string>& fields);
    void setFilter(PairFilter filter);
    void nextDifference();
    void previousDifference();
    // Looks for the text from the row after the cursor on, through the end and round from the top.
    void find(const QString& text);
    // The memo panel with the cell's two texts.
    void showMemo(int row, int column);
    // Writes the differences in that form into the file, off the window's thread.
    void exportTo(const QString& path, ReportFormat format);

    bool comparing() const { return m_run.running(); }
    const Comparison* comparison() const { return m_comparison.get(); }
    const WindowRequest& request() const { return m_request; }
    RecordGrid* grid() const { return m_grid; }
    RecordModel* records() const { return m_model; }
    StructurePanel* structure() const { return m_structure; }
    MemoPanel* memo() const { return m_memo; }
    ProgressStrip* progress() const { return m_progress; }
    TableHeaderBand* headerBand(int side) const { return side == 1 ? m_band1 : m_band2; }
    QString messages() const;
    // The lines of the messages that are errors (the others are warnings and notes).
    QStringList errorMessages() const { return m_errors; }
    QString footerText() const;
    QString findStatus() const;

signals:
    // A comparison's outcome is shown (or its failure said).
    void comparisonShown();
    // An export ended; ok false with the reason in messages().
    void exportEnded(bool ok);
    // A search ended, at a row or without one.
    void searchEnded(bool found);

private:
    void buildControls();
    void buildShortcuts();
    void compare(WindowRequest request);
    void startPending();
    void showOutcome(WindowOutcome outcome);
    void fillKeyChoice();
    // Selects the key choice's entry of the key in use.
    void showKeyInUse();
    // The fields both tables have that can be a key: all but memo fields.
    QStringList keyFieldNames() const;
    // The list of fields for a key of several; taking it compares again.
    void chooseSeveralKeyFields();
    void updateFooter();
    void setMessages(const QStringList& errors, const QStringList& warnings);
    // The request as shown now, with the key in use made explicit: changing an option keeps the key.
    WindowRequest requestKeepingKey() const;
    std::vector<std::string> keyInUse() const;
    void optionsChanged();
    void searchSlice();
    void chooseExportFile();
    void exportFinished();
    // Test seam for the desktop tests, which drive the built program from outside: with
    // TABLEFOLD_ECHO_STATE set, each change of what the grid shows is one line on standard output.
    void echoState(const char* event) const;

    WindowRequest m_request;
    std::optional<WindowRequest> m_pending;
    BackgroundRun m_run;
    std::shared_ptr<WindowOutcome> m_running; // the outcome the running comparison fills
    bool m_runIsExport = false;
    struct ExportResult
    {
        bool ok = false;
        QString error; // in the window's language
    };
    std::shared_ptr<ExportResult> m_exportResult;
    QString m_exportPath;
    std::unique_ptr<Comparison> m_comparison;
    int m_missingSide = 0;
    std::optional<KeySuggestion> m_suggestion;
    QStringList m_errors, m_warnings;

    TableHeaderBand* m_band1 = nullptr;
    TableHeaderBand* m_band2 = nullptr;
    QLabel* m_messages = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QComboBox* m_key = nullptr;
    QCheckBox* m_blanks = nullptr;
    QCheckBox* m_case = nullptr;
    QDoubleSpinBox* m_tolerance = nullptr;
    QComboBox* m_deleted = nullptr;
    QToolButton* m_export = nullptr;
    StructurePanel* m_structure = nullptr;
    RecordModel* m_model = nullptr;
    RecordGrid* m_grid = nullptr;
    MemoPanel* m_memo = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findText = nullptr;
    QLabel* m_findStatus = nullptr;
    QLabel* m_footer = nullptr;
    ProgressStrip* m_progress = nullptr;

    // The search in slices, so that a million rows are looked through without freezing the window.
    QTimer m_searchTimer;
    QString m_searchFor;
    std::uint64_t m_searchAt = 0, m_searchLeft = 0;
};

} // namespace twinfold::tablefold
