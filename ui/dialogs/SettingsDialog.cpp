#include "ui/dialogs/SettingsDialog.h"

#include "config/HelpText.h"
#include "core/Language.h"
#include "core/Text.h"
#include "platform/Codepage.h"
#include "ui/base/Background.h"
#include "ui/base/Images.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtText.h"
#include "ui/base/WindowPlacement.h"
#include "ui/widgets/DialogButton.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/IconButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

namespace twinfold {

namespace {

const QColor kBackground(231, 178, 30);
const QColor kPickerBackground(240, 240, 240);
const QString kFace = QStringLiteral("Tahoma");
constexpr int kMaxSelectedFiles = 255;
constexpr int kPickerBufferCharacters = 32768;

const std::array<const char*, 4> kFrameCaptionsRu = {" Путь к папке (1) ", " Путь к папке (2) ",
                                                     " Файл проекта или list-файл ",
                                                     " Обработка типов файлов внутри проекта "};
const std::array<const char*, 4> kFrameCaptionsEn = {"The path to the folder (1)", "The path to the folder (2)",
                                                     "File or project list-file",
                                                     "Handling of file types within the project"};

// An etched frame line at the caption's middle, the caption standing on it, as a frame with a caption
// looks on Windows; the styles of Qt put the caption above the frame's top edge instead.
const QString kFrameStyle = QStringLiteral(
    "QGroupBox { border: 2px groove rgb(200, 200, 200); margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
    " background-color: rgb(231, 178, 30); }");

// Qt's dialogs hand back paths with "/" on every system; the settings keep the system's own
// separator, which Windows shows and stores as "\\".
QString standardFolderPicker(QWidget* parent, const QString& title, const QString& startFolder)
{
    return QDir::toNativeSeparators(QFileDialog::getExistingDirectory(parent, title, startFolder));
}

// Qt's dialog comes up at one size whatever the font; at the larger base font sizes its columns and
// its list of places would show little but ellipses. Room for about 110 characters by 24 lines,
// inside the screen; the size, type and date columns as wide as what they show, the name the rest.
void sizePickerForItsFont(QFileDialog& picker, const QWidget* parent)
{
    const QFontMetrics metrics(picker.font());
    QSize size = QSize(metrics.averageCharWidth() * 110, metrics.lineSpacing() * 24);
    size = size.expandedTo(picker.sizeHint());
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    picker.resize(size);

    const int places = metrics.averageCharWidth() * 16;
    auto* split = picker.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (split != nullptr && split->count() == 2)
        split->setSizes({places, size.width() - places});
    if (auto* files = picker.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int room = metrics.horizontalAdvance(QStringLiteral("00"));
        const int widths[] = {metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")) + room,
                              metrics.horizontalAdvance(QStringLiteral("plain text document")) + room,
                              metrics.horizontalAdvance(QStringLiteral("28 Dec 2026 23:59:59")) + room};
        const int name = size.width() - places - widths[0] - widths[1] - widths[2] - 4 * room;
        files->header()->resizeSection(0, std::max(name, metrics.averageCharWidth() * 20));
        for (int column = 1; column < 4; ++column)
            files->header()->resizeSection(column, widths[column - 1]);
    }
}

QStringList standardFilesPicker(QWidget* parent, const QString& title, const QString& start,
                                const QStringList& filters)
{
    QFileDialog picker(parent, title, start);
    // Qt's own dialog on every desktop, told to show each filter's caption alone: the patterns in a
    // filter's last parentheses still choose the files, but the user reads "Projects (hbp,hbc)", not
    // "Projects (hbp,hbc) (*.hbp *.hbc)". The desktops' own dialogs show the patterns their own way.
    picker.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    picker.setFileMode(QFileDialog::ExistingFiles);
    picker.setNameFilters(filters);
    picker.selectNameFilter(filters.value(0));
    sizePickerForItsFont(picker, parent);
    if (picker.exec() != QDialog::Accepted)
        return {};
    QStringList files = picker.selectedFiles();
    for (QString& file : files)
        file = QDir::toNativeSeparators(file);
    return files;
}

SettingsDialog::FolderPicker g_folderPicker = standardFolderPicker;
SettingsDialog::FilesPicker g_filesPicker = standardFilesPicker;

// The user types at most 255 characters, yet a longer text that a picker put in stays whole: the
// box's limit follows its text down to 255 and never cuts what is already there.
void followTypingLimit(QLineEdit* box)
{
    box->setMaxLength(std::max<int>(SettingsDialog::kTypingLimit, box->text().size()));
}

void putText(QLineEdit* box, const QString& text)
{
    box->setMaxLength(std::max<int>(SettingsDialog::kTypingLimit, text.size()));
    box->setText(text);
}

} // namespace

SettingsGeometry settingsGeometry(QSize client, int fs, const std::array<int, 7>& checkTextWidths)
{
    const int w = client.width();
    const int h = client.height();
    SettingsGeometry g;
    g.buff = QRect(0, 0, 10, 10);
    for (int i = 0; i < 4; ++i)
        g.frames[i] = QRect(20, 20 + i * 120, w - 40, 100);
    for (int i = 0; i < 3; ++i) {
        g.pickers[i] = QRect(30, g.frames[i].y() + 30, 60, 60);
        g.textBoxes[i] = QRect(100, g.frames[i].y() + 40, w - 140, 2 * fs);
    }
    int column = 40;
    for (int i = 0; i < 7; ++i) {
        g.checks[i] = QRect(column, g.frames[3].y() + 30, checkTextWidths[i] + 20, 2 * fs);
        column += g.checks[i].width() + 15;
    }
    // Equal gaps before, between and after the three buttons of the bottom row.
    const double gap = (w - 80 - 2 * 240) / 4.0;
    g.help = QRect(static_cast<int>(gap), h - 100, 80, 80);
    g.save = QRect(static_cast<int>(2 * gap + 80), h - 100, 240, 80);
    g.exit = QRect(static_cast<int>(3 * gap + 320), h - 100, 240, 80);
    return g;
}

void SettingsDialog::setFolderPicker(FolderPicker picker)
{
    g_folderPicker = picker ? picker : standardFolderPicker;
}

void SettingsDialog::setFilesPicker(FilesPicker picker)
{
    g_filesPicker = picker ? picker : standardFilesPicker;
}

QStringList SettingsDialog::projectFilters(int nPubLang)
{
    const bool ru = isRussian(nPubLang);
    // Qt reads the patterns from the last parentheses; on Linux every file matches "*", not "*.*".
    return {ru ? QStringLiteral("Проекты (hbp,hbc) (*.hbp *.hbc)") : QStringLiteral("Projects (hbp,hbc) (*.hbp *.hbc)"),
            ru ? QStringLiteral("Проекты (.bc) (*.bc)") : QStringLiteral("Projects (.bc) (*.bc)"),
            ru ? QStringLiteral("Листинг файлов (.lst) (*.lst)") : QStringLiteral("Listing files (.lst) (*.lst)"),
            ru ? QStringLiteral("Все файлы (*)") : QStringLiteral("All files (*)")};
}

QString SettingsDialog::projectTextFromSelection(const QStringList& paths)
{
    QString text;
    for (const QString& path : paths.mid(0, kMaxSelectedFiles))
        text += path + QLatin1Char(' ');
    if (text.size() > kPickerBufferCharacters)
        return {};
    return text;
}

SettingsDialog::SettingsDialog(QWidget* parent, const Configuration& configuration, int nPubLang,
                               MessageBoxes& boxes)
    : QDialog(parent), m_configuration(configuration), m_nPubLang(nPubLang), m_boxes(boxes), m_fs(MODESIZEFONT())
{
    setObjectName(QStringLiteral("Form_Cnfg"));
    setWindowTitle(QStringLiteral("Настройка"));
    setWindowIcon(Images::icon(QStringLiteral("MG128")));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    fillBackground(this, kBackground);
    setFont(makeFont(kFace, m_fs));
    setFixedSize(kOuterWidth, kOuterHeight);

    createControls(m_configuration.MYCONFIGLOAD());
    installDialogKeys(*this, {{QKeySequence(Qt::CTRL | Qt::Key_S), "BUTTON_Save"},
                              {QKeySequence(Qt::Key_F1), "BUTTON_Help"},
                              {QKeySequence(Qt::CTRL | Qt::Key_1), "BUTTON_1"},
                              {QKeySequence(Qt::CTRL | Qt::Key_2), "BUTTON_2"},
                              {QKeySequence(Qt::CTRL | Qt::Key_P), "BUTTON_3"}});
    MYCHANGEOBJLANG(this, m_nPubLang);
    nameForScreenReaders();
    applyGeometry();
}

void SettingsDialog::nameForScreenReaders()
{
    // The frames are drawn around the fields, not made their parents: a screen reader would hear a
    // field, a picker or the help button without a name.
    struct Picker
    {
        const char* russian;
        const char* english;
        const char* keys;
    };
    const std::array<Picker, 3> pickers = {Picker{"Выбрать папку (1)", "Choose the folder (1)", "Ctrl+1"},
                                           Picker{"Выбрать папку (2)", "Choose the folder (2)", "Ctrl+2"},
                                           Picker{"Выбрать файл проекта", "Choose the project file", "Ctrl+P"}};
    for (int i = 0; i < 3; ++i) {
        m_textBoxes[i]->setAccessibleName(m_frames[i]->title().trimmed());
        m_pickers[i]->setAccessibleName(QString::fromUtf8(pickText(m_nPubLang, pickers[i].russian, pickers[i].english)));
        m_pickers[i]->setAccessibleDescription(QLatin1String(pickers[i].keys));
    }
    m_help->setAccessibleName(QString::fromUtf8(pickText(m_nPubLang, "Справка", "Help")));
    m_help->setAccessibleDescription(QStringLiteral("F1"));
}

void SettingsDialog::createControls(const SettingsRecord& record)
{
    m_values = {qs(record.folder1), qs(record.folder2), qs(record.projectFile)};

    m_buff = new QLabel(this);
    m_buff->setObjectName(QStringLiteral("Buff"));
    m_buff->setFocusPolicy(Qt::ClickFocus);

    const std::array<const char*, 3> pickerIcons = {"iFolder48", "iFolder48", "iProjct48"};
    const std::array<QColor, 3> textColours = {QColor(255, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 4; ++i) {
        m_frames[i] = new QGroupBox(QString::fromUtf8(kFrameCaptionsRu[i]), this);
        m_frames[i]->setObjectName(QStringLiteral("Frame_%1").arg(i + 1));
        fillBackground(m_frames[i], kBackground);
        m_frames[i]->setStyleSheet(kFrameStyle);
        if (i == 3)
            break;

        auto* picker = new IconButton(this);
        picker->setObjectName(QStringLiteral("BUTTON_%1").arg(i + 1));
        picker->setIconNames(QString::fromLatin1(pickerIcons[i]));
        picker->setBackground(kPickerBackground);
        picker->setInTabOrder(false);
        picker->setCursor(Images::handCursor());
        m_pickers[i] = picker;

        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TextBox_%1").arg(i + 1));
        putText(box, m_values[i]);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, textColours[i]);
        palette.setColor(QPalette::Base, QColor(255, 255, 255));
        box->setPalette(palette);
        m_textBoxes[i] = box;
        connect(box, &QLineEdit::textChanged, this, [this, i, box](const QString& text) {
            m_values[i] = text;
            followTypingLimit(box);
        });
    }
    connect(m_pickers[0], &IconButton::clicked, this, [this] { pickFolder(0); });
    connect(m_pickers[1], &IconButton::clicked, this, [this] { pickFolder(1); });
    connect(m_pickers[2], &IconButton::clicked, this, [this] { pickProject(); });

    for (int i = 0; i < 7; ++i) {
        const QString caption = QString::fromLatin1(SettingsRecord::kExtensions[i]);
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(QStringLiteral("Check_%1").arg(i + 1));
        check->setChecked(record.switches[i]);
        // A button fills with its Button colour unless told to use the window's.
        check->setBackgroundRole(QPalette::Window);
        fillBackground(check, kBackground);
        m_checkTextWidths[i] = GETTXTWIDTH(caption, m_fs, kFace);
        m_checks[i] = check;
    }

    m_help = makeDialogButton(this, "BUTTON_Help", QStringLiteral("iHelp48x1"), QStringLiteral("iHelp48x2"),
                              QColor(0, 176, 240), kFace, m_fs - 2);
    m_save = makeDialogButton(this, "BUTTON_Save", QStringLiteral("iFloppy48x1"), QStringLiteral("iFloppy48x2"),
                              QColor(35, 179, 15), kFace, m_fs - 2);
    m_save->setCaption(QStringLiteral("Сохранить\r\nнастройки"));
    m_exit = makeDialogButton(this, "BUTTON_Exit", QStringLiteral("iCancel48x1"), QStringLiteral("iCancel48x2"),
                              QColor(255, 0, 0), kFace, m_fs - 2);
    m_exit->setCaption(QStringLiteral("Отмена"));
    connect(m_help, &IconButton::clicked, this, &SettingsDialog::showHelp);
    connect(m_save, &IconButton::clicked, this, &SettingsDialog::save);
    connect(m_exit, &IconButton::clicked, this, &SettingsDialog::reject);
}

void SettingsDialog::applyGeometry()
{
    const SettingsGeometry g = settingsGeometry(size(), m_fs, m_checkTextWidths);
    m_buff->setGeometry(g.buff);
    for (int i = 0; i < 4; ++i)
        m_frames[i]->setGeometry(g.frames[i]);
    for (int i = 0; i < 3; ++i) {
        m_pickers[i]->setGeometry(g.pickers[i]);
        m_textBoxes[i]->setGeometry(g.textBoxes[i]);
    }
    for (int i = 0; i < 7; ++i)
        m_checks[i]->setGeometry(g.checks[i]);
    m_help->setGeometry(g.help);
    m_save->setGeometry(g.save);
    m_exit->setGeometry(g.exit);
}

void SettingsDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    applyGeometry();
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // 760 x 650 is the outer size, frame included.
    fitOuterSizeAndCentre(*this, QSize(kOuterWidth, kOuterHeight));
}

SettingsRecord SettingsDialog::recordFromControls() const
{
    SettingsRecord record;
    record.folder1 = ss(m_textBoxes[0]->text());
    record.folder2 = ss(m_textBoxes[1]->text());
    record.projectFile = ss(m_textBoxes[2]->text());
    for (int i = 0; i < 7; ++i)
        record.switches[i] = m_checks[i]->isChecked();
    return record;
}

void SettingsDialog::pickFolder(int index)
{
    const QString title = index == 0 ? QStringLiteral("Open folder (1)") : QStringLiteral("Open folder (2)");
    // A cancelled browser leaves the box empty, as the user's own empty choice.
    putText(m_textBoxes[index], g_folderPicker(this, title, m_values[index]));
    m_textBoxes[index]->setFocus();
}

void SettingsDialog::pickProject()
{
    const QStringList chosen =
        g_filesPicker(this, QStringLiteral("Open File(s)"), m_values[2], projectFilters(m_nPubLang));
    putText(m_textBoxes[2], projectTextFromSelection(chosen));
    m_textBoxes[2]->setFocus();
}

void SettingsDialog::save()
{
    const SettingsRecord record = recordFromControls();
    const bool ru = isRussian(m_nPubLang);
    for (const std::string* text : {&record.folder1, &record.folder2, &record.projectFile}) {
        std::string problem;
        // The work table and the copy log hold Windows-1251 only; a path that cannot be written there
        // is refused here rather than stored and later shown with "?".
        if (!platform::fitsCp1251(*text))
            problem = ru ? "Путь содержит знаки, которых нет в кодовой странице Windows-1251:"
                         : "The path holds characters that Windows-1251 lacks:";
        // A folder name may hold a line break on Linux; stored, it would split its line in the
        // configuration file and the rest of the path would be lost.
        else if (text->find_first_of("\r\n") != std::string::npos)
            problem = ru ? "Путь содержит перевод строки, который файл настроек не может сохранить:"
                         : "The path holds a line break, which the configuration file cannot keep:";
        else
            continue;
        m_boxes.stop("Stop", joinLines({problem, *text, "",
                                        ru ? "Настройки не сохранены !" : "The settings are not saved!"}));
        return;
    }
    m_saved = true;
    m_configuration.MYCONFIGSAVE(record, m_boxes);
    accept();
}

void SettingsDialog::showHelp()
{
    MYHELP(m_nPubLang, m_boxes);
    m_buff->setFocus();
}

bool MYEDITSUPERHEADER(QWidget* parent, const Configuration& configuration, int nPubLang, MessageBoxes& boxes)
{
    SettingsDialog dialog(parent, configuration, nPubLang, boxes);
    dialog.exec();
    return dialog.saved();
}

void MYCHANGEOBJLANG(QDialog* dialog, int nPubLang)
{
    if (isRussian(nPubLang))
        return;
    for (int i = 0; i < 4; ++i)
        if (auto* frame = dialog->findChild<QGroupBox*>(QStringLiteral("Frame_%1").arg(i + 1)))
            frame->setTitle(QString::fromUtf8(kFrameCaptionsEn[i]));
    if (auto* save = dialog->findChild<IconButton*>(QStringLiteral("BUTTON_Save")))
        save->setCaption(QStringLiteral("Save\r\nconfiguration"));
    if (auto* exit = dialog->findChild<IconButton*>(QStringLiteral("BUTTON_Exit")))
        exit->setCaption(QStringLiteral("Cancel"));
}

void MYHELP(int nPubLang, MessageBoxes& boxes)
{
    boxes.information(helpTitle(nPubLang), helpText(nPubLang));
}

} // namespace twinfold
