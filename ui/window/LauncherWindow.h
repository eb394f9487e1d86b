#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace twinfold {

class ClickableLabel;

// The seven description lines: name, version, author notice, operating system, toolkit, runtime and
// compiler. With show, the About box comes first.
std::vector<std::string> MSGABOUT(bool show, QWidget* parent = nullptr);
// The About box's text, one language only.
QString aboutText(const std::vector<std::string>& lines);

// The highlight of a clickable label under the mouse: hand cursor while hovered, then size, text
// colour and background, and the text set again so it is redrawn in the new style.
void MARKERLABEL(QLabel* label, bool hover, const QColor& fontColour, const QColor& background, int fontSize);

// "Form_Main": the program's main window, shown only for an instant. It carries the title, the
// background colour of the program's windows and the author notice, which the table window reads.
class LauncherWindow : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kBackground{0, 176, 240};
    static constexpr QSize kOuterSize{800, 628};

    // onRelease runs once, when the window is closed.
    LauncherWindow(std::function<void()> onInit, std::function<void()> onRelease);
    ~LauncherWindow() override;

    // Shows the window; its init handler runs at once.
    void showAndRunInit();
    QString statusText() const;
    QColor background() const { return kBackground; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void release();

    std::function<void()> m_onInit;
    std::function<void()> m_onRelease;
    ClickableLabel* m_status = nullptr;
    bool m_released = false;
};

} // namespace twinfold
