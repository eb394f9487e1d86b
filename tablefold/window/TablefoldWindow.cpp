#include "tablefold/window/TablefoldWindow.h"

#include "dbf/FieldValue.h"
#include "tablefold/window/ComparisonMessages.h"
#include "tablefold/window/KeyFieldsDialog.h"
#include "tablefold/window/MemoPanel.h"
#include "tablefold/window/ProgressStrip.h"
#include "tablefold/window/ReaderNotices.h"
#include "tablefold/window/RecordGrid.h"
#include "tablefold/window/RecordModel.h"
#include "tablefold/window/StructurePanel.h"
#include "tablefold/window/TableHeaderBand.h"
#include "tablefold/window/WindowExport.h"
#include "tablefold/window/WindowLanguage.h"
#include "ui/base/Images.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace twinfold::tablefold {

namespace {

// A search looks through rows for this long before it lets the window paint and take input.
constexpr int kSearchSliceMilliseconds = 15;
// The window takes this share of the screen's free area.
constexpr double kScreenShare = 0.9;
// Marks the key choice's entry that opens the list of fields for a key of several.
constexpr int kSeveralFieldsRole = Qt::UserRole + 1;

QString names(const std::vector<std::string>& fields)
{
    QStringList list;
    for (const std::string& field : fields)
        list << QString::fromStdString(field);
    return list.join(QLatin1Char('+'));
}

QStringList nameList(const std::vector<std::string>& fields)
{
    QStringList list;
    for (const std::string& field : fields)
        list << QString::fromStdString(field);
    return list;
}

bool sameKey(const std::vector<std::string>& one, const std::vector<std::string>& two)
{
    return std::equal(one.begin(), one.end(), two.begin(), two.end(),
                      [](const std::string& a, const std::string& b) { return sameFieldName(a, b); });
}

std::vector<std::string> fieldsOf(const QStringList& list)
{
    std::vector<std::string> fields;
    for (const QString& name : list)
        fields.push_back(name.toStdString());
    return fields;
}

// A field both tables have whose values can match records: a memo field holds only a block number.
bool canBeKey(const Comparison& comparison, const FieldPair& pair)
{
    return !xbase::isMemoField(comparison.info(1).fields[static_cast<std::size_t>(pair.field1)])
           && !xbase::isMemoField(comparison.info(2).fields[static_cast<std::size_t>(pair.field2)]);
}

// What the outcome read of a table: the comparison's, or that of a table the comparison refused
// (a key it cannot take); null when the table could not be read.
const xbase::TableInfo* tableShown(const WindowOutcome& outcome, int side)
{
    if (outcome.comparison)
        return &outcome.comparison->info(side);
    const std::optional<xbase::TableInfo>& refused = outcome.refusedTables[static_cast<std::size_t>(side - 1)];
    return refused ? &*refused : nullptr;
}

} // namespace

TablefoldWindow::TablefoldWindow(const Arguments& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TablefoldWindow"));
    setWindowIcon(Images::icon(QStringLiteral("TABLEFOLD")));
    m_request.paths = {arguments.table1, arguments.table2};
    m_request.codePages = {arguments.codePage1, arguments.codePage2};
    m_request.options = arguments.compare;
    m_request.suggestKey = arguments.compare.key.empty();
    setWindowTitle(QStringLiteral("Tablefold \u2014 %1 : %2")
                       .arg(QFileInfo(QString::fromStdString(arguments.table1)).fileName(),
                            QFileInfo(QString::fromStdString(arguments.table2)).fileName()));
    buildControls();
    buildShortcuts();
    m_band1->showPath(QString::fromStdString(arguments.table1));
    m_band2->showPath(QString::fromStdString(arguments.table2));
    m_band1->setChosenCodePage(arguments.codePage1);
    m_band2->setChosenCodePage(arguments.codePage2);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size(static_cast<int>(area.width() * kScreenShare), static_cast<int>(area.height() * kScreenShare));
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    connect(&m_run, &BackgroundRun::finished, this, [this] {
        if (m_runIsExport) {
            exportFinished();
        } else if (m_running) {
            std::shared_ptr<WindowOutcome> outcome = std::move(m_running);
            outcome->cancelled = outcome->cancelled || m_run.cancelRequested();
            // A request that came meanwhile replaces this one's outcome.
            if (!m_pending)
                showOutcome(std::move(*outcome));
        }
        startPending();
    });
    compare(m_request);
}

TablefoldWindow::~TablefoldWindow()
{
    // The run's thread reads the tables of the comparison it makes, never the shown one; it ends
    // before the model that shows the comparison goes.
    m_run.cancel();
    m_searchTimer.stop();
    // The shown comparison goes with this window's members, before the base class hides the grid:
    // the grid's header, laid out again as it hides, must no longer read the comparison.
    m_model->setComparison(nullptr, 0, PairFilter::Differences);
}

void TablefoldWindow::buildControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);

    m_band1 = new TableHeaderBand(1, central);
    m_band2 = new TableHeaderBand(2, central);
    auto* bands = new QHBoxLayout;
    bands->addWidget(m_band1, 1);
    bands->addWidget(m_band2, 1);
    layout->addLayout(bands);
    for (TableHeaderBand* band : {m_band1, m_band2})
        connect(band, &TableHeaderBand::codePageChosen, this, [this] { optionsChanged(); });

    m_messages = new QLabel(central);
    m_messages->setObjectName(QStringLiteral("MessageBox"));
    m_messages->setTextFormat(Qt::PlainText);
    m_messages->setWordWrap(true);
    m_messages->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messages->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_messages->setMargin(4);
    m_messages->hide();
    layout->addWidget(m_messages);

    auto* controls = new QHBoxLayout;
    m_filter = new QComboBox(central);
    m_filter->setObjectName(QStringLiteral("FilterChoice"));
    const std::pair<PairFilter, QString> filters[] = {
        {PairFilter::All, say("все записи", "all records")},
        {PairFilter::Differences, say("только различия", "differences only")},
        {PairFilter::Changed, say("изменённые", "changed")},
        {PairFilter::Only1, say("только в таблице 1", "only in table 1")},
        {PairFilter::Only2, say("только в таблице 2", "only in table 2")},
        {PairFilter::Deleted, say("удалённые", "deleted")},
    };
    for (const auto& [filter, text] : filters)
        m_filter->addItem(text, static_cast<int>(filter));
    m_filter->setCurrentIndex(1);
    connect(m_filter, &QComboBox::activated, this,
            [this] { setFilter(static_cast<PairFilter>(m_filter->currentData().toInt())); });
    auto* filterLabel = new QLabel(say("&Показать:", "&Show:"), central);
    filterLabel->setBuddy(m_filter);
    controls->addWidget(filterLabel);
    controls->addWidget(m_filter);

    m_previous = new QPushButton(say("\u25c0 Предыдущее", "\u25c0 Previous"), central);
    m_previous->setObjectName(QStringLiteral("PreviousDifference"));
    m_previous->setToolTip(say("Предыдущее различие (Shift+F7)", "Previous difference (Shift+F7)"));
    m_next = new QPushButton(say("Следующее \u25b6", "Next \u25b6"), central);
    m_next->setObjectName(QStringLiteral("NextDifference"));
    m_next->setToolTip(say("Следующее различие (F7)", "Next difference (F7)"));
    connect(m_previous, &QPushButton::clicked, this, &TablefoldWindow::previousDifference);
    connect(m_next, &QPushButton::clicked, this, &TablefoldWindow::nextDifference);
    controls->addWidget(m_previous);
    controls->addWidget(m_next);
    controls->addSpacing(12);

    m_key = new QComboBox(central);
    m_key->setObjectName(QStringLiteral("KeyChoice"));
    m_key->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_key->setToolTip(say("По каким полям сопоставлять записи", "The fields that match the records of the two tables"));
    connect(m_key, &QComboBox::activated, this, [this](int index) {
        if (m_key->itemData(index, kSeveralFieldsRole).toBool())
            chooseSeveralKeyFields();
        else
            chooseKey(fieldsOf(m_key->currentData().toStringList()));
    });
    auto* keyLabel = new QLabel(say("&Ключ:", "&Key:"), central);
    keyLabel->setBuddy(m_key);
    controls->addWidget(keyLabel);
    controls->addWidget(m_key);

    // The options of the comparison on a line of their own: with the filter, the difference and key
    // commands beside them the line would be wider than a 1366-pixel screen in Russian.
    auto* options = new QHBoxLayout;
    m_blanks = new QCheckBox(say("Хвостовые пробелы", "Trailing blanks count"), central);
    m_blanks->setObjectName(QStringLiteral("BlanksCount"));
    m_blanks->setChecked(m_request.options.trailingBlanksCount);
    m_case = new QCheckBox(say("Регистр букв", "Letter case counts"), central);
    m_case->setObjectName(QStringLiteral("CaseCounts"));
    m_case->setChecked(m_request.options.letterCaseCounts);
    connect(m_blanks, &QCheckBox::toggled, this, [this] { optionsChanged(); });
    connect(m_case, &QCheckBox::toggled, this, [this] { optionsChanged(); });
    options->addWidget(m_blanks);
    options->addWidget(m_case);

    m_deleted = new QComboBox(central);
    m_deleted->setObjectName(QStringLiteral("DeletedChoice"));
    m_deleted->setToolTip(say("Как считать записи, помеченные удалёнными", "How records marked deleted count"));
    const std::pair<DeletedRecords, QString> deletedChoices[] = {
        {DeletedRecords::Show, say("показаны отдельно", "shown apart")},
        {DeletedRecords::Hide, say("пропущены", "left out")},
        {DeletedRecords::Ignore, say("сравниваются как все", "compared as any")},
    };
    for (const auto& [choice, text] : deletedChoices)
        m_deleted->addItem(text, static_cast<int>(choice));
    m_deleted->setCurrentIndex(m_deleted->findData(static_cast<int>(m_request.options.deleted)));
    connect(m_deleted, &QComboBox::activated, this, [this] {
        if (static_cast<DeletedRecords>(m_deleted->currentData().toInt()) != m_request.options.deleted)
            optionsChanged();
    });
    auto* deletedLabel = new QLabel(say("&Удалённые:", "&Deleted:"), central);
    deletedLabel->setBuddy(m_deleted);
    options->addWidget(deletedLabel);
    options->addWidget(m_deleted);

    m_tolerance = new QDoubleSpinBox(central);
    m_tolerance->setObjectName(QStringLiteral("Tolerance"));
    m_tolerance->setDecimals(4);
    m_tolerance->setRange(0, 1e12);
    m_tolerance->setSingleStep(0.01);
    m_tolerance->setValue(m_request.options.tolerance);
    m_tolerance->setMaximumWidth(m_tolerance->fontMetrics().horizontalAdvance(QStringLiteral("000000.00000")) + 30);
    m_tolerance->setToolTip(say("Числа, отличающиеся не больше чем на это, совпадают",
                                "Numbers this close are the same"));
    connect(m_tolerance, &QDoubleSpinBox::editingFinished, this, [this] {
        if (m_tolerance->value() != m_request.options.tolerance)
            optionsChanged();
    });
    auto* toleranceLabel = new QLabel(say("&Допуск:", "&Tolerance:"), central);
    toleranceLabel->setBuddy(m_tolerance);
    options->addWidget(toleranceLabel);
    options->addWidget(m_tolerance);
    options->addStretch(1);

    m_export = new QToolButton(central);
    m_export->setObjectName(QStringLiteral("ExportButton"));
    m_export->setText(say("Экспорт\u2026", "Export\u2026"));
    m_export->setToolTip(say("Записать различия в файл csv, json или html", "Write the differences to a csv, json or html file"));
    connect(m_export, &QToolButton::clicked, this, &TablefoldWindow::chooseExportFile);
    controls->addStretch(1);
    controls->addWidget(m_export);
    layout->addLayout(controls);
    layout->addLayout(options);
    // Tab goes along the first line, then the second.
    setTabOrder(m_key, m_export);
    setTabOrder(m_export, m_blanks);

    m_structure = new StructurePanel(central);
    connect(m_structure, &StructurePanel::ignoredChanged, this, [this] { optionsChanged(); });
    layout->addWidget(m_structure);

    auto* splitter = new QSplitter(Qt::Vertical, central);
    m_model = new RecordModel(this);
    m_grid = new RecordGrid(m_model, splitter);
    m_grid->setObjectName(QStringLiteral("RecordGrid"));
    m_memo = new MemoPanel(splitter);
    m_memo->hide();
    splitter->addWidget(m_grid);
    splitter->addWidget(m_memo);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    connect(m_grid, &RecordGrid::memoRequested, this, &TablefoldWindow::showMemo);
    connect(m_grid, &RecordGrid::cursorMoved, this, [this] { echoState("cursor"); });
    layout->addWidget(splitter, 1);

    m_findBar = new QWidget(central);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    auto* findRow = new QHBoxLayout(m_findBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setPlaceholderText(say("Найти значение", "Find a value"));
    m_findStatus = new QLabel(m_findBar);
    auto* findNext = new QPushButton(say("Найти далее", "Find next"), m_findBar);
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { find(m_findText->text()); });
    connect(findNext, &QPushButton::clicked, this, [this] { find(m_findText->text()); });
    findRow->addWidget(new QLabel(say("Найти:", "Find:"), m_findBar));
    findRow->addWidget(m_findText, 1);
    findRow->addWidget(findNext);
    findRow->addWidget(m_findStatus);
    m_findBar->hide();
    layout->addWidget(m_findBar);
    m_searchTimer.setInterval(0);
    connect(&m_searchTimer, &QTimer::timeout, this, &TablefoldWindow::searchSlice);

    auto* bottom = new QHBoxLayout;
    m_footer = new QLabel(central);
    m_footer->setObjectName(QStringLiteral("CountsFooter"));
    m_footer->setTextFormat(Qt::PlainText);
    m_progress = new ProgressStrip(m_run, central);
    bottom->addWidget(m_footer, 1);
    bottom->addWidget(m_progress, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
}

void TablefoldWindow::buildShortcuts()
{
    auto* next = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(next, &QShortcut::activated, this, &TablefoldWindow::nextDifference);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this);
    connect(previous, &QShortcut::activated, this, &TablefoldWindow::previousDifference);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_findBar->show();
        m_findText->setFocus();
        m_findText->selectAll();
    });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [this] {
        if (m_findBar->isVisible()) {
            m_searchTimer.stop();
            m_findBar->hide();
        } else {
            m_memo->hide();
        }
        m_grid->setFocus();
    });
}

void TablefoldWindow::compare(WindowRequest request)
{
    m_request = std::move(request);
    if (m_run.running()) {
        m_pending = m_request;
        // An export runs to its end; a comparison that is no longer wanted stops.
        if (!m_runIsExport)
            m_run.cancel();
        return;
    }
    m_running = std::make_shared<WindowOutcome>();
    auto outcome = m_running;
    const WindowRequest work = m_request;
    m_run.start([work, outcome](Progress& progress, const BackgroundRun::Cancelled& cancelled) {
        *outcome = runWindowComparison(work, &progress, cancelled);
    });
    m_progress->follow(work.options.key.empty() && work.suggestKey ? say("Поиск ключа и сравнение\u2026", "Looking for a key and comparing\u2026")
                                                                   : say("Сравнение\u2026", "Comparing\u2026"));
}

void TablefoldWindow::startPending()
{
    if (!m_pending || m_run.running())
        return;
    WindowRequest next = std::move(*m_pending);
    m_pending.reset();
    compare(std::move(next));
}

void TablefoldWindow::showOutcome(WindowOutcome outcome)
{
    QStringList errors, warnings;
    for (int side = 1; side <= 2; ++side) {
        TableHeaderBand* band = headerBand(side);
        const std::optional<xbase::Notice>& openError = outcome.openErrors[static_cast<std::size_t>(side - 1)];
        if (openError) {
            const QString text = noticeText(*openError);
            errors << say("Таблица %1: %2", "Table %1: %2").arg(side).arg(text);
            band->showError(text);
        } else if (const xbase::TableInfo* shown = tableShown(outcome, side)) {
            const xbase::TableInfo& info = *shown;
            band->showInfo(info);
            // The reader warns of a memo file it cannot read; that one is an error here, said once.
            for (const xbase::Notice& warning : info.notices) {
                const bool memo = warning.code == xbase::NoticeCode::MemoValuesUnreadable;
                (memo ? errors : warnings) << say("Таблица %1: %2", "Table %1: %2").arg(side).arg(warningText(info, warning));
            }
        }
    }
    if (!outcome.comparison) {
        if (outcome.error)
            errors << comparisonErrorText(*outcome.error);
        if (outcome.cancelled)
            warnings << say("Сравнение отменено.", "The comparison was cancelled.");
        // Neither table can be read any more: what was shown of them goes.
        if (outcome.openErrors[0] && outcome.openErrors[1]) {
            m_model->setComparison(nullptr, 0, PairFilter::Differences);
            m_comparison.reset();
            m_structure->clear();
        }
        setMessages(errors, warnings);
        updateFooter();
        echoState("failed");
        emit comparisonShown();
        return;
    }

    if (outcome.suggestion)
        m_suggestion = outcome.suggestion;
    m_missingSide = outcome.missingSide;
    if (m_missingSide != 0)
        m_filter->setCurrentIndex(m_filter->findData(static_cast<int>(PairFilter::All)));
    const auto filter = static_cast<PairFilter>(m_filter->currentData().toInt());
    // The model lets go of the old comparison before it goes.
    m_model->setComparison(outcome.comparison.get(), m_missingSide, filter);
    m_comparison = std::move(outcome.comparison);
    m_grid->setPlain(m_missingSide != 0);
    m_grid->fitColumns();
    m_structure->showFields(*m_comparison, m_missingSide, m_request.options.ignore);
    if (m_structure->differenceCount() > 0)
        m_structure->setOpen(true);
    fillKeyChoice();
    m_memo->hide();
    setMessages(errors, warnings);
    updateFooter();
    if (m_model->rowCount() > 0)
        m_grid->goToRow(0);
    echoState("shown");
    emit comparisonShown();
}

std::vector<std::string> TablefoldWindow::keyInUse() const
{
    std::vector<std::string> key;
    if (m_comparison)
        for (const FieldPair& pair : m_comparison->keyFields())
            key.push_back(m_comparison->info(1).fields[static_cast<std::size_t>(pair.field1)].name);
    return key;
}

void TablefoldWindow::fillKeyChoice()
{
    m_key->clear();
    m_key->addItem(say("номер записи", "record number"), QStringList());
    const std::vector<std::string> inUse = keyInUse();
    if (m_suggestion && m_suggestion->fields.size() > 1)
        m_key->addItem(names(m_suggestion->fields), nameList(m_suggestion->fields));
    // A key of several fields chosen by the user stays in the list while it is in use.
    if (inUse.size() > 1 && !(m_suggestion && sameKey(m_suggestion->fields, inUse)))
        m_key->addItem(names(inUse), nameList(inUse));
    for (const FieldPair& pair : m_comparison->structure().common) {
        if (!canBeKey(*m_comparison, pair))
            continue;
        const std::string& name = m_comparison->info(1).fields[static_cast<std::size_t>(pair.field1)].name;
        QString text = QString::fromStdString(name);
        if (m_suggestion && m_suggestion->fields.size() == 1 && sameFieldName(m_suggestion->fields.front(), name))
            text += say(" (предложен)", " (suggested)");
        m_key->addItem(text, QStringList{QString::fromStdString(name)});
    }
    m_key->addItem(say("несколько полей\u2026", "several fields\u2026"));
    m_key->setItemData(m_key->count() - 1, true, kSeveralFieldsRole);
    showKeyInUse();
    m_key->setEnabled(m_missingSide == 0);
}

void TablefoldWindow::showKeyInUse()
{
    const QStringList current = nameList(keyInUse());
    for (int i = 0; i < m_key->count(); ++i)
        if (!m_key->itemData(i, kSeveralFieldsRole).toBool() && m_key->itemData(i).toStringList() == current)
            m_key->setCurrentIndex(i);
}

QStringList TablefoldWindow::keyFieldNames() const
{
    QStringList fields;
    if (m_comparison)
        for (const FieldPair& pair : m_comparison->structure().common)
            if (canBeKey(*m_comparison, pair))
                fields << QString::fromStdString(m_comparison->info(1).fields[static_cast<std::size_t>(pair.field1)].name);
    return fields;
}

void TablefoldWindow::chooseSeveralKeyFields()
{
    // The key choice shows the key in use until a new comparison is done, and if none is asked for.
    showKeyInUse();
    KeyFieldsDialog dialog(keyFieldNames(), nameList(keyInUse()), this);
    const bool taken = dialog.exec() == QDialog::Accepted;
    if (taken)
        chooseKey(fieldsOf(dialog.chosenFields()));
}

WindowRequest TablefoldWindow::requestKeepingKey() const
{
    WindowRequest request = m_request;
    if (m_comparison && m_missingSide == 0) {
        request.options.key = keyInUse();
        request.suggestKey = false;
    }
    return request;
}

void TablefoldWindow::optionsChanged()
{
    WindowRequest request = requestKeepingKey();
    request.codePages = {m_band1->chosenCodePage(), m_band2->chosenCodePage()};
    request.options.trailingBlanksCount = m_blanks->isChecked();
    request.options.letterCaseCounts = m_case->isChecked();
    request.options.tolerance = m_tolerance->value();
    request.options.deleted = static_cast<DeletedRecords>(m_deleted->currentData().toInt());
    if (m_comparison)
        request.options.ignore = m_structure->ignoredFields();
    compare(std::move(request));
}

void TablefoldWindow::chooseKey(const std::vector<std::string>& fields)
{
    WindowRequest request = requestKeepingKey();
    request.options.key = fields;
    request.suggestKey = false;
    // A key field is always compared.
    auto& ignored = request.options.ignore;
    ignored.erase(std::remove_if(ignored.begin(), ignored.end(),
                                 [&](const std::string& name) {
                                     return std::any_of(fields.begin(), fields.end(),
                                                        [&](const std::string& key) { return sameFieldName(key, name); });
                                 }),
                  ignored.end());
    compare(std::move(request));
}

void TablefoldWindow::setFilter(PairFilter filter)
{
    m_filter->setCurrentIndex(m_filter->findData(static_cast<int>(filter)));
    // The cursor stays on its pair, or the nearest one after it that the filter keeps.
    const int row = m_grid->cursorRow();
    const std::optional<std::uint64_t> pairRow =
        row >= 0 ? std::optional(m_model->view().pairRow(static_cast<std::uint64_t>(row))) : std::nullopt;
    m_model->setFilter(filter);
    m_grid->fitColumns();
    updateFooter();
    if (m_model->rowCount() > 0) {
        const std::uint64_t viewRow = pairRow ? m_model->view().viewRowOf(*pairRow) : 0;
        m_grid->goToRow(static_cast<int>(std::min<std::uint64_t>(viewRow, m_model->rowCount() - 1)));
    }
    echoState("filter");
}

void TablefoldWindow::nextDifference()
{
    const int row = m_grid->cursorRow();
    const auto next = m_model->view().nextDifference(row >= 0 ? std::optional<std::uint64_t>(row) : std::nullopt);
    if (next)
        m_grid->goToRow(static_cast<int>(*next));
}

void TablefoldWindow::previousDifference()
{
    const int row = m_grid->cursorRow();
    const auto previous =
        m_model->view().previousDifference(row >= 0 ? std::optional<std::uint64_t>(row) : std::nullopt);
    if (previous)
        m_grid->goToRow(static_cast<int>(*previous));
}

void TablefoldWindow::find(const QString& text)
{
    m_findBar->show();
    if (m_findText->text() != text)
        m_findText->setText(text);
    const int rows = m_model->rowCount();
    if (text.isEmpty() || rows == 0) {
        m_findStatus->setText(say("не найдено", "not found"));
        emit searchEnded(false);
        return;
    }
    m_searchFor = text;
    m_searchAt = static_cast<std::uint64_t>((m_grid->cursorRow() + 1) % rows);
    m_searchLeft = static_cast<std::uint64_t>(rows);
    m_findStatus->setText(say("поиск\u2026", "searching\u2026"));
    m_searchTimer.start();
}

void TablefoldWindow::searchSlice()
{
    QElapsedTimer slice;
    slice.start();
    const auto rows = static_cast<std::uint64_t>(m_model->rowCount());
    while (m_searchLeft > 0 && rows > 0 && slice.elapsed() < kSearchSliceMilliseconds) {
        const int row = static_cast<int>(m_searchAt % rows);
        const int column = m_model->findInRow(row, m_searchFor);
        if (column >= 0) {
            m_searchTimer.stop();
            m_searchLeft = 0;
            m_grid->setCurrentIndex(m_model->index(row, column));
            m_grid->goToRow(row);
            m_findStatus->clear();
            emit searchEnded(true);
            return;
        }
        m_searchAt = (m_searchAt + 1) % rows;
        --m_searchLeft;
    }
    if (m_searchLeft == 0 || rows == 0) {
        m_searchTimer.stop();
        m_findStatus->setText(say("не найдено", "not found"));
        emit searchEnded(false);
    }
}

void TablefoldWindow::showMemo(int row, int column)
{
    if (!m_comparison || row < 0 || row >= m_model->rowCount())
        return;
    const int absent = m_model->index(row, column).data(RecordModel::AbsentRole).toInt();
    const QString one = (absent & 1) ? QString() : m_model->fullValue(row, column, 1);
    const QString two = (absent & 2) ? QString() : m_model->fullValue(row, column, 2);
    const QString heading = m_model->rowHeading(row).replace(QLatin1Char('\n'), QStringLiteral(" \u00b7 "));
    m_memo->showTexts(m_model->columnName(column) + QStringLiteral(" \u00b7 ") + heading, one, two);
}

void TablefoldWindow::chooseExportFile()
{
    QString filter;
    const QString csv = say("CSV, как daff (*.csv)", "CSV as daff writes it (*.csv)");
    const QString json = QStringLiteral("JSON (*.json)");
    const QString html = QStringLiteral("HTML (*.html)");
    const QString path = QFileDialog::getSaveFileName(this, say("Экспорт различий", "Export the differences"), {},
                                                      csv + QStringLiteral(";;") + json + QStringLiteral(";;") + html,
                                                      &filter);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    ReportFormat format = filter == json ? ReportFormat::Json : filter == html ? ReportFormat::Html : ReportFormat::Csv;
    if (suffix == QLatin1String("json"))
        format = ReportFormat::Json;
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        format = ReportFormat::Html;
    else if (suffix == QLatin1String("csv"))
        format = ReportFormat::Csv;
    exportTo(path, format);
}

void TablefoldWindow::exportTo(const QString& path, ReportFormat format)
{
    if (m_run.running()) {
        setMessages({say("Дождитесь конца сравнения.", "Wait for the comparison to end.")}, m_warnings);
        emit exportEnded(false);
        return;
    }
    auto result = std::make_shared<ExportResult>();
    const WindowRequest request = requestKeepingKey();
    const std::string file = path.toStdString();
    m_runIsExport = true;
    m_export->setEnabled(false);
    m_run.start([request, format, file, result](Progress& progress, const BackgroundRun::Cancelled& cancelled) {
        result->ok = exportDifferences(request, format, file, &progress, cancelled, result->error);
    });
    m_progress->follow(say("Экспорт\u2026", "Exporting\u2026"));
    m_exportResult = result;
    m_exportPath = path;
}

void TablefoldWindow::exportFinished()
{
    m_runIsExport = false;
    m_export->setEnabled(true);
    const std::shared_ptr<ExportResult> result = std::move(m_exportResult);
    // Said beside what the comparison said.
    QStringList failed = m_errors, said = m_warnings;
    if (result->ok)
        said << say("Различия записаны в %1", "The differences were written to %1").arg(m_exportPath);
    else if (!result->error.isEmpty())
        failed << result->error;
    else
        said << say("Экспорт отменён.", "The export was cancelled.");
    setMessages(failed, said);
    emit exportEnded(result->ok);
}

void TablefoldWindow::setMessages(const QStringList& errors, const QStringList& warnings)
{
    m_errors = errors;
    m_warnings = warnings;
    m_messages->setText((errors + warnings).join(QLatin1Char('\n')));
    m_messages->setStyleSheet(errors.isEmpty() ? QStringLiteral("color: rgb(60, 60, 60);")
                                               : QStringLiteral("color: rgb(170, 0, 0); font-weight: bold;"));
    m_messages->setVisible(!errors.isEmpty() || !warnings.isEmpty());
}

QString TablefoldWindow::messages() const
{
    return m_messages->text();
}

void TablefoldWindow::updateFooter()
{
    if (!m_comparison) {
        m_footer->clear();
        return;
    }
    const QLocale locale;
    const auto n = [&](std::uint64_t count) { return locale.toString(static_cast<qulonglong>(count)); };
    const Summary& summary = m_comparison->summary();
    QString match = m_comparison->byKey() ? say("по ключу %1", "by key %1").arg(names(keyInUse()))
                                          : say("по номеру записи", "by record number");
    QString text = say("Пар: %1 (%2) \u00b7 совпадают %3 \u00b7 изменены %4 \u00b7 только в 1: %5 \u00b7 только в 2: %6 "
                       "\u00b7 удалены в 1: %7, в 2: %8 \u00b7 показано %9",
                       "Pairs: %1 (%2) \u00b7 same %3 \u00b7 changed %4 \u00b7 only in 1: %5 \u00b7 only in 2: %6 "
                       "\u00b7 deleted in 1: %7, in 2: %8 \u00b7 shown %9")
                       .arg(n(m_comparison->pairCount()), match, n(summary.same), n(summary.changed), n(summary.only1),
                            n(summary.only2), n(summary.deleted1), n(summary.deleted2), n(m_model->view().size()));
    m_footer->setText(text);
}

QString TablefoldWindow::footerText() const
{
    return m_footer->text();
}

void TablefoldWindow::echoState(const char* event) const
{
    static const bool echo = !qEnvironmentVariableIsEmpty("TABLEFOLD_ECHO_STATE");
    if (!echo)
        return;
    const QString key = m_comparison ? (m_comparison->byKey() ? names(keyInUse()) : QStringLiteral("-")) : QString();
    std::printf("STATE|%s|filter=%d|rows=%d|cursor=%d|key=%s|running=%d\n", event, m_filter->currentData().toInt(),
                m_model->rowCount(), m_grid->cursorRow(), qPrintable(key), m_run.running() ? 1 : 0);
    std::fflush(stdout);
}

QString TablefoldWindow::findStatus() const
{
    return m_findStatus->text();
}

} // namespace twinfold::tablefold
