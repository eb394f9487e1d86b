#include "ui/window/LauncherWindow.h"

#include "core/ProgramInfo.h"
#include "core/Text.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/base/Background.h"
#include "ui/base/Images.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QtGlobal>

namespace twinfold {

namespace {

// Our own thanks to those whose work the program stands on.
const char* const kAcknowledgements[] = {
    "Thanks to the Harbour community for the project format this tool reads,",
    "to the Qt, zlib and minizip developers for the libraries it is built on,",
    "and to everyone who tried it out and reported what went wrong.",
};

} // namespace

std::vector<std::string> MSGABOUT(bool show, QWidget* parent)
{
    std::vector<std::string> lines = {
        kProgramNameText,
        kVersionText,
        kAuthorNotice,
        "Operating System: " + operatingSystemText(),
        std::string("Developed in : Qt ") + qVersion(),
        "Language : " + runtimeText(),
        "Compiler : " + compilerText(),
    };
    if (show)
        QtMessageBoxes::showWithIcon(parent, QStringLiteral("About"), aboutText(lines),
                                     Images::icon(QStringLiteral("1005")));
    return lines;
}

QString aboutText(const std::vector<std::string>& lines)
{
    std::vector<std::string> pieces = {lines[0], lines[1], lines[2], ""};
    for (const char* thanks : kAcknowledgements)
        pieces.emplace_back(thanks);
    pieces.emplace_back("");
    for (int i = 3; i < 7; ++i)
        pieces.push_back(lines[i]);
    return displayText(joinLines(pieces));
}

void MARKERLABEL(QLabel* label, bool hover, const QColor& fontColour, const QColor& background, int fontSize)
{
    if (label == nullptr)
        return;
    QString text = label->text();
    if (hover)
        label->setCursor(Images::handCursor());
    // Sized as every other font of the program, so the sizes of the two states compare.
    QFont font = label->font();
    font.setPixelSize(qMax(1, pointsToPixels(fontSize)));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fontColour);
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    label->setText(text);
}

LauncherWindow::LauncherWindow(std::function<void()> onInit, std::function<void()> onRelease)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_onInit(std::move(onInit)), m_onRelease(std::move(onRelease))
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(qs(programTitle()));
    setWindowIcon(Images::icon(QStringLiteral("1MAIN")));
    fillBackground(this, kBackground);
    setFixedSize(kOuterSize);
    move(0, 0);

    m_status = new ClickableLabel(qs(kAuthorNotice), this);
    m_status->setObjectName(QStringLiteral("Label_StatusBar"));
    m_status->setAlignment(Qt::AlignCenter);
    QFont font = this->font();
    font.setPointSize(10);
    font.setBold(true);
    m_status->setFont(font);
    MARKERLABEL(m_status, false, Qt::white, kBackground, 10);
    connect(m_status, &ClickableLabel::clicked, this, [this] { MSGABOUT(true, this); });
    connect(m_status, &ClickableLabel::entered, this,
            [this] { MARKERLABEL(m_status, true, QColor(255, 0, 0), kBackground, 12); });
    connect(m_status, &ClickableLabel::left, this,
            [this] { MARKERLABEL(m_status, false, Qt::white, kBackground, 10); });

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

LauncherWindow::~LauncherWindow()
{
    release();
}

void LauncherWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_status->setGeometry(0, height() - 20, width(), 20);
}

void LauncherWindow::showAndRunInit()
{
    show();
    // The size is the outer one, frame included; the frame is known only now that the window is up.
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() > 0 || frame.height() > 0)
        setFixedSize(kOuterSize - frame);
    if (m_onInit)
        m_onInit();
}

QString LauncherWindow::statusText() const
{
    return m_status->text();
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    release();
    QWidget::closeEvent(event);
}

void LauncherWindow::release()
{
    if (m_released)
        return;
    m_released = true;
    if (m_onRelease)
        m_onRelease();
}

} // namespace twinfold
