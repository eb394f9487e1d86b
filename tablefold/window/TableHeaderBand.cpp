#include "tablefold/window/TableHeaderBand.h"

#include "tablefold/window/RecordColours.h"
#include "tablefold/window/WindowLanguage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace twinfold::tablefold {

namespace {

// A path as long as the band allows, its middle left out where it does not fit: the file's name at
// the end and the start of its folder stay in view, the whole path in the tooltip. A label with the
// whole text would make the window as wide as two long paths.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()));
    }
};

} // namespace

TableHeaderBand::TableHeaderBand(int side, QWidget* parent)
    : QFrame(parent), m_side(side), m_title(new ElidedLabel(this)), m_facts(new QLabel(this)), m_codePage(new QComboBox(this))
{
    setObjectName(QStringLiteral("TableHeader%1").arg(side));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, (side == 1 ? recordColours::only1 : recordColours::only2).lighter(115));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_facts->setTextFormat(Qt::PlainText);
    m_facts->setWordWrap(true);
    m_facts->setMinimumWidth(1);
    m_facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_facts->setObjectName(QStringLiteral("TableFacts%1").arg(side));

    m_codePage->setObjectName(QStringLiteral("CodePage%1").arg(side));
    for (const int page : offeredCodePages())
        m_codePage->addItem(page == 0 ? say("кодовая страница таблицы", "the table's code page")
                                      : QStringLiteral("cp%1").arg(page),
                            page);
    m_codePage->setToolTip(say("Прочитать таблицу в другой кодовой странице", "Read the table in another code page"));
    connect(m_codePage, &QComboBox::activated, this, [this] { emit codePageChosen(chosenCodePage()); });

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_title, 0, 0);
    layout->addWidget(m_codePage, 0, 1, Qt::AlignRight);
    layout->addWidget(m_facts, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    showPath({});
}

const std::vector<int>& TableHeaderBand::offeredCodePages()
{
    static const std::vector<int> pages{0, 866, 1251, 437, 850, 852, 1250, 1252};
    return pages;
}

void TableHeaderBand::showPath(const QString& path)
{
    m_title->setText(say("Таблица %1: %2", "Table %1: %2").arg(m_side).arg(path));
    m_title->setToolTip(path);
    m_facts->setText(say("читается\u2026", "reading\u2026"));
    m_facts->setStyleSheet({});
}

QString TableHeaderBand::versionName(std::uint8_t version)
{
    QString name;
    switch (version) {
    case 0x02: name = QStringLiteral("dBase II"); break;
    case 0x03: name = QStringLiteral("dBase III"); break;
    case 0x83: name = QStringLiteral("dBase III + DBT"); break;
    case 0x8B: name = QStringLiteral("dBase IV + DBT"); break;
    case 0x04: name = QStringLiteral("dBase 7"); break;
    case 0x8C: name = QStringLiteral("dBase 7 + DBT"); break;
    case 0x30:
    case 0x31:
    case 0x32: name = QStringLiteral("Visual FoxPro"); break;
    case 0xF5: name = QStringLiteral("FoxPro + FPT"); break;
    case 0xE5: name = QStringLiteral("Clipper + SMT"); break;
    default: name = say("другая", "other"); break;
    }
    return QStringLiteral("%1 (0x%2)").arg(name, QString::number(version, 16).rightJustified(2, QLatin1Char('0')).toUpper());
}

void TableHeaderBand::showInfo(const xbase::TableInfo& info)
{
    const QLocale locale;
    QStringList facts;
    facts << versionName(info.version);
    QString page = info.codePage.number == 0 ? say("байты как есть", "bytes as stored")
                                             : QString::fromStdString(info.codePage.name);
    if (info.codePage.source == xbase::CodePage::Source::Guessed)
        page += say(" (угадана)", " (guessed)");
    else if (info.codePage.source == xbase::CodePage::Source::User)
        page += say(" (выбрана)", " (chosen)");
    else if (info.codePage.source == xbase::CodePage::Source::CodePageFile)
        page += say(" (из %1)", " (from %1)").arg(QFileInfo(QString::fromStdString(info.codePage.file)).fileName());
    facts << page;
    facts << sayCount(info.recordCount, locale.toString(static_cast<qulonglong>(info.recordCount)), "запись", "записи",
                      "записей", "record", "records");
    if (info.lastUpdateYear > 0)
        facts << say("изменена %1", "updated %1")
                     .arg(QStringLiteral("%1-%2-%3")
                              .arg(info.lastUpdateYear, 4, 10, QLatin1Char('0'))
                              .arg(info.lastUpdateMonth, 2, 10, QLatin1Char('0'))
                              .arg(info.lastUpdateDay, 2, 10, QLatin1Char('0')));
    if (info.memo.kind != xbase::MemoKind::None) {
        if (!info.memo.path.empty())
            facts << say("мемо: %1", "memo: %1").arg(QFileInfo(QString::fromStdString(info.memo.path)).fileName());
        else
            facts << say("мемо: нет файла", "memo: no file");
    } else {
        facts << say("без мемо", "no memo");
    }
    m_facts->setText(facts.join(QStringLiteral("  \u00b7  ")));
    m_facts->setStyleSheet({});
}

void TableHeaderBand::showError(const QString& error)
{
    m_facts->setText(error);
    m_facts->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0); font-weight: bold;"));
}

QString TableHeaderBand::factsText() const
{
    return m_facts->text();
}

int TableHeaderBand::chosenCodePage() const
{
    return m_codePage->currentData().toInt();
}

void TableHeaderBand::setChosenCodePage(int codePage)
{
    const int index = m_codePage->findData(codePage);
    if (index >= 0)
        m_codePage->setCurrentIndex(index);
}

} // namespace twinfold::tablefold
