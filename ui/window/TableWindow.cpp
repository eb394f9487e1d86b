#include "ui/window/TableWindow.h"

#include "config/Configuration.h"
#include "ui/dialogs/SettingsDialog.h"
#include "core/Language.h"
#include "core/Text.h"
#include "core/WorkTable.h"
#include "outside/CompareTool.h"
#include "ui/window/AccessibleNames.h"
#include "ui/window/ButtonBar.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/window/Commands.h"
#include "ui/grid/ComparisonGrid.h"
#include "ui/base/FileTypeIcons.h"
#include "ui/base/GuardedApplication.h"
#include "ui/widgets/IconButton.h"
#include "ui/base/Background.h"
#include "ui/base/Images.h"
#include "ui/window/KeyboardAccess.h"
#include "ui/window/LanguageCombo.h"
#include "ui/window/LauncherWindow.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/widgets/ScrollBarBandStyle.h"
#include "ui/grid/SuperHeaderText.h"
#include "ui/menus/TableMenus.h"
#include "ui/base/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace twinfold {

namespace {

struct LanguageEntry
{
    const char* russian;
    const char* english;
    const char* flag;
};
constexpr LanguageEntry kLanguages[5] = {
    {"Русский", "Russian", "FLAG_RU"},      {"Английский", "English", "FLAG_EN"},
    {"Украинский", "Ukrainian", "FLAG_UK"}, {"Белорусский", "Byelorussian", "FLAG_BYR"},
    {"Казахский", "Kazakh", "FLAG_KZN"},
};

void setColours(QWidget* widget, const QColor& text, const std::optional<QColor>& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    if (background) {
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

} // namespace

int sanitizedLanguage(int number)
{
    return number >= 1 && number <= 5 ? number : 2;
}

void TABLE1(TableEnvironment& environment)
{
    TableShared shared;
    shared.baseFontSize = MODESIZEFONT();
    shared.nPubLang = sanitizedLanguage(environment.configuration.INIGETLANGPROG("", "SetLang"));
    shared.aFontTbr = TableFonts::make(shared.baseFontSize);
    GuardedApplication::followLanguageInStandardTexts(shared.nPubLang);
    TableWindow::FORM_TABLE1(environment, shared);
    environment.configuration.INISETLANGPROG(shared.nPubLang, "", "SetLang");
}

void TableWindow::FORM_TABLE1(TableEnvironment& environment, TableShared& shared)
{
    // From here on, windows and controls that name no font use "Tahona" at S; it stays so after
    // the window has closed.
    setDefaultFont(QStringLiteral("Tahona"), shared.baseFontSize);

    TableWindow window(environment, shared);
    QEventLoop loop;
    QObject::connect(&window, &TableWindow::closed, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
}

TableWindow::TableWindow(TableEnvironment& environment, TableShared& shared)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      m_env(environment), m_shared(shared), m_background(environment.launcher.background()),
      m_pictures(std::make_unique<DesktopFileTypePictures>())
{
    setObjectName(QStringLiteral("Forma_1"));
    setWindowTitle(environment.launcher.windowTitle());
    setWindowIcon(Images::icon(QStringLiteral("MG128")));
    fillBackground(this, m_background);

    int w0 = screenWidth() * 7 / 10;
    int h0 = screenHeight() - taskbarHeight() - 10;
    // A first start on a very short screen still gets a window the controls fit into.
    if (h0 < kMinimumHeight)
        h0 = kMinimumHeight;
    // W0 x H0 is the outer size; the controls are laid out for the client the frame leaves of it, as far
    // as the frame is known before the window is up.
    resize(QRect(0, 0, w0, h0).marginsRemoved(expectedFrameMargins()).size());
    buildControls();
    installKeyboardAccess(*this);
    nameForScreenReaders(*this);
    m_placement = new OuterPlacement(*this, OuterPlacement::Sizing::Resizable);
    setMinimumSize(minimumClientSize());

    // Centred for the size it was made with: on a screen narrower than 780 / 0.7 the minimum size has
    // widened it already, but the place is still the one W0 gives.
    QScreen* screen = QGuiApplication::primaryScreen();
    int workHeight = screen != nullptr ? screen->availableGeometry().height() : h0;
    m_initialOuter = QRect((screenWidth() - w0) / 2, (workHeight - h0) / 2, w0, h0);
    move(m_initialOuter.topLeft());
}

TableWindow::~TableWindow() = default;

void TableWindow::buildControls()
{
    const int cw = width();
    const int ch = height();
    const int s = m_shared.baseFontSize;

    auto* label0 = new QLabel(this);
    label0->setObjectName(QStringLiteral("Label_0"));
    // 148 - 148 / 3 with the fraction cut only at the end: 98, not 148 - 49.
    label0->setGeometry(kTitleHeight, 0, cw - kTitleHeight, int(kTitleHeight - kTitleHeight / 3.0));

    m_titleFont = makeFont(QStringLiteral("Comic Sans MS"), s * 13 / 10, true);
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label_%1").arg(i + 1));
        label->setGeometry(kTitleHeight, kBandHeight * i, cw - kTitleHeight, kBandHeight);
        label->setFont(m_titleFont);
        label->setAlignment(Qt::AlignCenter);
        setColours(label, Qt::white, m_background);
        m_labels[i] = label;
    }
    m_labels[2] = label0;

    m_notice = new ClickableLabel(m_env.launcher.statusText(), this);
    m_notice->setObjectName(QStringLiteral("Label_3"));
    m_notice->setGeometry(kTitleHeight, kBandHeight * 2, cw - kTitleHeight, kBandHeight);
    m_notice->setFont(makeFont(QStringLiteral("Comic Sans MS"), 12, true));
    m_notice->setAlignment(Qt::AlignCenter);
    setColours(m_notice, Qt::white, std::nullopt);
    connect(m_notice, &ClickableLabel::clicked, this, [this] { MSGABOUT(true, this); });
    connect(m_notice, &ClickableLabel::entered, this,
            [this] { MARKERLABEL(m_notice, true, QColor(255, 0, 0), m_background, 14); });
    connect(m_notice, &ClickableLabel::left, this,
            [this] { MARKERLABEL(m_notice, false, Qt::white, m_background, 12); });

    m_flag = new ClickableLabel(this);
    m_flag->setObjectName(QStringLiteral("Image_1"));
    m_flag->setGeometry(cw - 30, 10, 22, 20);
    m_flag->setScaledContents(true);
    m_flag->setPixmap(Images::pixmap(flagName(m_shared.nPubLang)));
    m_flag->setCursor(Images::handCursor());
    m_flag->setFocusPolicy(Qt::StrongFocus);
    connect(m_flag, &ClickableLabel::clicked, this, &TableWindow::openLanguageSelector);

    m_combo = new LanguageCombo(this);
    m_combo->setObjectName(QStringLiteral("ComboEx_1"));
    m_combo->setGeometry(cw - 300, 10, 340, m_combo->sizeHint().height());
    m_combo->setFont(makeFont(QStringLiteral("Tahona"), s));
    m_combo->setToolTip(QStringLiteral("Выбор языка / Select lang DBF"));
    for (const LanguageEntry& entry : kLanguages)
        m_combo->addItem(
            Images::icon(QLatin1String(entry.flag)),
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(entry.russian), QLatin1String(entry.english)));
    m_combo->setCurrentIndex(m_shared.nPubLang - 1);
    m_combo->setMaxVisibleItems(5);
    m_combo->hide();
    connect(m_combo, &QComboBox::activated, this, [this](int index) { pickLanguage(index + 1); });

    ComparisonGrid::Setup setup;
    setup.table = &m_env.table;
    setup.fonts = m_shared.aFontTbr;
    setup.windowColour = m_background;
    setup.baseFontSize = s;
    setup.nPubLang = m_shared.nPubLang;
    setup.lastCompare = [this] { return m_bar != nullptr ? m_bar->nLastCompare() : 0; };
    setup.currentLanguage = [this] { return m_shared.nPubLang; };
    setup.superHeaderText = [this] { return MYTITLESHEADER(m_env.configuration, m_shared.nPubLang); };
    setup.setMenuCaption = [](const std::string& item, const std::string& caption) {
        MENUCAPTIONSET(item, "Forma_1", caption);
    };
    setup.messageBoxes = &m_env.boxes;
    setup.pictures = m_pictures.get();
    m_grid = new ComparisonGrid(std::move(setup), this);
    m_grid->setObjectName(QStringLiteral("oBrw1"));
    m_grid->setGeometry(0, kTitleHeight, cw, ch - kTitleHeight - kStripHeight);
    m_totalColumnWidth = m_grid->MYCREATETABLE();
    // The menus live with the grid and answer its header, footer and right clicks.
    (new TableMenus(*m_grid, m_env.table, m_env.boxes))->MYCREATETABLEMENU(QStringLiteral("Tahona"), s);

    m_commands = std::make_unique<Commands>(*this, m_env, *m_pictures);
    connect(m_grid, &ComparisonGrid::superHeaderClicked, this, [this] { FUNSHEADER(); });
    connect(m_grid, &ComparisonGrid::copyMarkEdited, this, [this](bool) { m_commands->MYCHECKBOX2(); });
    connect(m_grid, &ComparisonGrid::runCellActivated, this, [this] {
        int row = m_grid->cursorRow();
        if (row >= 1 && row <= m_env.table.count())
            RUNCOMPARE(m_env.table.row(row), m_shared.nPubLang, m_env.boxes);
    });

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Edit_Memo"));
    m_memo->setGeometry(0, kTitleHeight, cw, ch - kTitleHeight - kStripHeight);
    m_memo->setFont(makeFont(QStringLiteral("Tahona"), s - 2));
    setColours(m_memo, m_background, QColor(Qt::white));
    m_memo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log box moves its slider with nearly every file copied.
    m_memo->verticalScrollBar()->setStyle(scrollBarBandStyle());
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setReadOnly(true);
    m_memo->hide();

    m_statusStrip = new QLabel(this);
    m_statusStrip->setObjectName(QStringLiteral("Label_StatusBar"));
    m_statusStrip->setGeometry(0, ch - kStripHeight, cw, kStripHeight);
    setColours(m_statusStrip, Qt::white, std::nullopt);

    ButtonBar::Actions actions;
    actions.compare = [this] { m_commands->compareButton(); };
    actions.filterOneToTwo = [this] { m_commands->MYBUTTONRUN2(); };
    actions.filterTwoToOne = [this] { m_commands->MYBUTTONRUN3(); };
    actions.backup = [this] { m_commands->MYBUTTONRUN4(); };
    actions.exit = [this] { m_commands->exitProgram(); };
    actions.copyOneToTwo = [this] {
        m_commands->copyFiles(12, ss(m_bar->button(QStringLiteral("oBut_Copy1to2"))->toolTip()));
    };
    actions.copyTwoToOne = [this] {
        m_commands->copyFiles(21, ss(m_bar->button(QStringLiteral("oBut_Copy2to1"))->toolTip()));
    };
    actions.cancel = [this] { m_commands->cancelView(); };
    actions.setWindowResizable = [this](bool on) { setResizable(on); };
    m_bar = new ButtonBar(this, m_shared.nPubLang, s, std::move(actions));
    m_bar->MYBUTTONBAR(false);
}

QString TableWindow::flagName(int number)
{
    return QLatin1String(kLanguages[sanitizedLanguage(number) - 1].flag);
}

QStringList TableWindow::MYTITLEFORMLANG()
{
    QStringList titles = {
        QString::fromUtf8(pickText(m_shared.nPubLang, "Сравнение и слияние файлов проекта из двух директорий",
                                   "Compare and merge two project files directory")),
        QString::fromUtf8(pickText(m_shared.nPubLang, "для Harbour", "for Harbour"))};
    m_labels[0]->setText(titles[0]);
    m_labels[1]->setText(titles[1]);
    fitTitleLines();
    return titles;
}

void TableWindow::fitTitleLines()
{
    // The lines are centred over the width right of the icon, and the flag stands 30 pixels from the
    // right edge: a line wider than that width less the flag's band on either side would run under
    // the flag, and in a narrow window be cut at both ends (the Russian title at 1024 x 768). Such
    // a line is drawn smaller, both lines in one size.
    const int room = m_labels[0]->width() - 2 * (m_labels[0]->x() + m_labels[0]->width() - m_flag->x());
    const QFont font = fontFittingWidth(m_titleFont, {m_labels[0]->text(), m_labels[1]->text()}, room);
    m_labels[0]->setFont(font);
    m_labels[1]->setFont(font);
}

void TableWindow::FUNSHEADER()
{
    // The text is rebuilt whether the dialog saved or not.
    MYEDITSUPERHEADER(this, m_env.configuration, m_shared.nPubLang, m_env.boxes);
    m_grid->MYTITLESHLANG();
}

void TableWindow::TBLFOCUS()
{
    if (m_grid != nullptr)
        m_grid->setFocus();
}

void TableWindow::openLanguageSelector()
{
    m_combo->move(GETCLIENTWIDTH(this) - 280, 10);
    m_combo->show();
    m_combo->raise();
    m_combo->setFocus();
    m_combo->showPopup();
}

void TableWindow::pickLanguage(int number)
{
    m_shared.nPubLang = sanitizedLanguage(number);
    GuardedApplication::followLanguageInStandardTexts(m_shared.nPubLang);
    m_combo->hide();
    m_flag->hide();
    m_flag->setPixmap(Images::pixmap(flagName(m_shared.nPubLang)));
    m_flag->move(GETCLIENTWIDTH(this) - 30, 10);
    MYTITLEFORMLANG();
    m_grid->MYTITLESHLANG();
    m_flag->show();
    m_flag->setFocus();
}

void TableWindow::initStep()
{
    std::optional<WindowRect> stored = m_env.configuration.INIGETPOSWINDOW("Forma_1");
    MYTITLEFORMLANG();
    // Created top-most so it comes up above everything; from now on an ordinary window.
    QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    setGeometry(place);
    show();
    // The stored rectangle is an outer one, and so is the first start's: H0 high, as wide as the grid's
    // columns, the left edge of the centred W0 kept. Either is brought inside the screen's available
    // area, so that a rectangle stored on a larger screen, or edited by hand, leaves the title bar and
    // every control in reach.
    WindowRect outer = stored ? *stored
                              : WindowRect{m_initialOuter.left(), m_initialOuter.top(), m_totalColumnWidth,
                                           m_initialOuter.height()};
    const QRect area = availableAreaFor(outer);
    // The minimum size holds first, so that the window moved inside is the one the minimum widened.
    outer.width = std::max(outer.width, std::min(kMinimumWidth, area.width()));
    outer.height = std::max(outer.height, std::min(kMinimumHeight, area.height()));
    setMinimumSize(minimumClientSize(area));
    m_placement->place(fitInside(outer, area));
    TBLFOCUS();
}

void TableWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_initDone) {
        m_initDone = true;
        initStep();
    }
}

void TableWindow::closeEvent(QCloseEvent* event)
{
    // A maximized window stores the rectangle it has now, as a plain one. Without its sizable border
    // the window manager draws a thinner frame; the rectangle stored is the one the window takes when
    // it comes back, sizable, so that an Exit after a copy does not shrink it run by run.
    const QRect outer = m_resizable ? m_placement->outerRect() : geometry().marginsAdded(m_sizableFrame);
    m_env.configuration.INISETPOSWINDOW("Forma_1", ss(windowTitle()),
                                        WindowRect{outer.left(), outer.top(), outer.width(), outer.height()});
    QWidget::closeEvent(event);
    emit closed();
}

QSize TableWindow::minimumClientSize() const
{
    const QScreen* own = screen();
    return minimumClientSize(own != nullptr ? own->availableGeometry()
                                            : QRect(0, 0, kMinimumWidth, kMinimumHeight));
}

QSize TableWindow::minimumClientSize(const QRect& area) const
{
    // 780 x 500 is the outer size: the frame, once the window manager reports it, counts in. On a screen
    // smaller than that the window may be as small as the screen's free area, so that it fits there.
    const QMargins frame = m_placement != nullptr ? m_placement->frame() : expectedFrameMargins();
    const int outerWidth = std::min(kMinimumWidth, area.width());
    const int outerHeight = std::min(kMinimumHeight, area.height());
    return {std::max(1, outerWidth - frame.left() - frame.right()),
            std::max(1, outerHeight - frame.top() - frame.bottom())};
}

void TableWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resizable && minimumSize() != minimumClientSize())
        setMinimumSize(minimumClientSize());
    if (isMinimized())
        return;
    RESIZEFORMA1();
}

void TableWindow::RESIZEFORMA1()
{
    if (m_grid == nullptr || m_bar == nullptr)
        return;
    int cw = GETCLIENTWIDTH(this);
    int ch = GETCLIENTHEIGHT(this);
    int gh = ch - kTitleHeight - m_statusStrip->height();
    if (cw != 0 && gh != 0) {
        for (QLabel* label : m_labels)
            label->resize(cw - kTitleHeight, label->height());
        m_notice->resize(cw - kTitleHeight, m_notice->height());
        m_flag->move(cw - 30, m_flag->y());
        fitTitleLines();
        m_grid->setEnabled(false);
        m_grid->resize(m_grid->width(), gh);
        m_grid->resize(cw, gh);
        m_grid->viewport()->update();
        m_grid->setEnabled(true);
        m_bar->MYBUTTONBAR(true);
    }
    TBLFOCUS();
}

void TableWindow::setResizable(bool on)
{
    if (on == m_resizable)
        return;
    if (!on)
        m_sizableFrame = m_placement->frame();
    m_resizable = on;
    if (on) {
        setMinimumSize(minimumClientSize());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
    setMaximizeButton(on);
}

void TableWindow::setMaximizeButton(bool on)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, on);
    QWindow* handle = windowHandle();
    if (handle == nullptr) {
        setWindowFlags(flags);
        return;
    }
    // New flags given to the widget re-create its native window: it is unmapped and mapped again,
    // and under a window manager comes back without Qt's activation, so the grid drew its cursor
    // row without focus and showed no tooltips although keys still reached it. The flags go to the
    // native window in place instead; the window manager takes the changed hints as they are.
    overrideWindowFlags(flags);
    handle->setFlags(flags);
}

void TableWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(QRect(10, 10, 128, 128), Images::pixmap(QStringLiteral("MG128")));
}

} // namespace twinfold
