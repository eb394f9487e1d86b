#include "ui/window/ButtonBar.h"

#include "core/Language.h"
#include "ui/base/Metrics.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/widgets/IconButton.h"

#include <QWidget>

namespace twinfold {

BarLayout barLayout(int clientWidth, int clientHeight, int stripHeight)
{
    BarLayout layout;
    // Integer division cuts towards zero, also for the negative gaps of narrow windows.
    layout.gap = (clientWidth - BarLayout::kButtonWidth * BarLayout::kSlots) / (BarLayout::kSlots + 1);
    for (int i = 1; i <= BarLayout::kSlots; ++i)
        layout.left[i - 1] = layout.gap * i + BarLayout::kButtonWidth * (i - 1);
    layout.top = clientHeight - stripHeight + 5;
    layout.height = stripHeight - 10;
    return layout;
}

ButtonBar::ButtonBar(QWidget* window, int nPubLang, int baseFontSize, Actions actions)
    : QObject(window), m_window(window), m_nPubLang(nPubLang), m_baseFontSize(baseFontSize),
      m_actions(std::move(actions))
{
}

void ButtonBar::fillDescriptors()
{
    BarLayout layout = barLayout(GETCLIENTWIDTH(m_window), GETCLIENTHEIGHT(m_window), kStripHeight);
    auto base = [&](int slot, const char* russian, const char* english) {
        ButtonDescriptor d;
        d.row = layout.top;
        d.col = layout.left[slot];
        d.width = layout.width;
        d.height = layout.height;
        d.caption = pickText(m_nPubLang, russian, english);
        d.fontSize = m_baseFontSize - 2;
        return d;
    };
    auto set = [](ButtonDescriptor& d, const char* name, const char* icon, const char* hover, RgbColour bg,
                  bool bold, bool hidden, const char* tooltip, std::function<void()> action) {
        d.name = name;
        if (icon != nullptr) {
            d.icon = icon;
            d.hoverIcon = hover;
        }
        d.background = bg;
        d.bold = bold;
        d.hidden = hidden;
        d.tooltip = tooltip;
        d.action = std::move(action);
    };
    auto reserved = [this](const char* name, bool extra) {
        return [this, name, extra] {
            QString text = QStringLiteral("Button: %1").arg(QLatin1String(name));
            if (extra)
                text += QStringLiteral("\nRezerv!");
            QtMessageBoxes::showInformation(m_window, QStringLiteral("DEBUG INFO"), text);
        };
    };

    m_aBarSet1 = {base(0, "Сравнить", "Compare"), base(1, "Фильтр", "Filter"), base(2, "Фильтр", "Filter"),
                  base(3, "Архив", "Backup"), base(4, "Выход", "Exit")};
    set(m_aBarSet1[0], "oBut_Comp", "iComp48x1", "iComp48x2", {0, 155, 173}, true, false,
        "Сравнить файлы из папки 1 и папки 2", m_actions.compare);
    m_aBarSet1[0].vertical = false;
    set(m_aBarSet1[1], "oBut_1to2", "iCopy12x48x1", "iCopy12x48x2", {151, 0, 160}, true, true,
        "Проверка копирования для файлов из папки 1 в папку 2", m_actions.filterOneToTwo);
    set(m_aBarSet1[2], "oBut_2to1", "iCopy21x48x1", "iCopy21x48x2", {231, 178, 30}, true, true,
        "Проверка копирования для файлов из папки 2 в папку 1", m_actions.filterTwoToOne);
    set(m_aBarSet1[3], "oBut_Zip", "iZip48x1", "iZip48x2", {0, 145, 0}, true, true,
        "Сделать архив файлов из папок: 1 и 2", m_actions.backup);
    set(m_aBarSet1[4], "oBut_Exit", "iExit48x1", "iExit48x2", {189, 30, 73}, true, false, "", m_actions.exit);

    m_aBarSet2 = {base(0, "", ""), base(1, "Копировать", "Copy"), base(2, "Копировать", "Copy"),
                  base(3, "Отмена", "Cancel"), base(4, "", "")};
    set(m_aBarSet2[0], "oBut_Not2x1", nullptr, nullptr, {0, 155, 173}, false, true, "",
        reserved("oBut_Not2x1", false));
    set(m_aBarSet2[1], "oBut_Copy1to2", "iCopy12x48x1", "iCopy12x48x2", {35, 179, 15}, true, true,
        "Копировать файлы из папки 1 в папку 2", m_actions.copyOneToTwo);
    set(m_aBarSet2[2], "oBut_Copy2to1", "iCopy21x48x1", "iCopy21x48x2", {35, 179, 15}, true, true,
        "Копировать файлы из папки 2 в папку 1", m_actions.copyTwoToOne);
    set(m_aBarSet2[3], "oBut_Cancel", "iCancel48x1", "iCancel48x2", {254, 73, 83}, true, true, "",
        m_actions.cancel);
    set(m_aBarSet2[4], "oBut_Not4x1", nullptr, nullptr, {0, 0, 0}, false, true, "",
        reserved("oBut_Not4x1", true));
    m_aBarSet2[4].background.reset();
}

IconButton* ButtonBar::METRO3BUTTON(const ButtonDescriptor& d)
{
    auto* button = new IconButton(m_window);
    button->setObjectName(qs(d.name));
    button->setGeometry(d.col, d.row, d.width, d.height);
    button->setCaption(qs(d.caption));
    button->setIconNames(qs(d.icon), qs(d.hoverIcon));
    button->setCaptionFont(QStringLiteral("Tahona"), d.fontSize, d.bold);
    button->setTextColour(QColor(d.textColour.red, d.textColour.green, d.textColour.blue));
    button->setHoverTextColour(QColor(0, 0, 0));
    if (d.background)
        button->setBackground(QColor(d.background->red, d.background->green, d.background->blue));
    else
        button->setBackground(std::nullopt);
    button->setInTabOrder(true);
    if (!d.tooltip.empty())
        button->setToolTip(qs(d.tooltip));
    if (d.action)
        connect(button, &QAbstractButton::clicked, this, [action = d.action] { action(); });
    button->setVisible(!d.hidden);
    return button;
}

void ButtonBar::place(IconButton* button, const BarLayout& layout, int slot)
{
    button->move(layout.left[slot], layout.top);
}

void ButtonBar::MYBUTTONBAR(bool relayout)
{
    if (!relayout) {
        fillDescriptors();
        for (int i = 0; i < 5; ++i)
            m_set1[i] = METRO3BUTTON(m_aBarSet1[i]);
        for (int i = 0; i < 5; ++i)
            m_set2[i] = METRO3BUTTON(m_aBarSet2[i]);
        return;
    }
    BarLayout layout = barLayout(GETCLIENTWIDTH(m_window), GETCLIENTHEIGHT(m_window), kStripHeight);
    std::array<bool, 5> hidden{};
    for (int i = 0; i < 5; ++i) {
        hidden[i] = m_aBarSet1[i].hidden;
        m_set1[i]->hide();
    }
    for (int i = 0; i < 5; ++i) {
        place(m_set1[i], layout, i);
        if (!hidden[i])
            m_set1[i]->show();
    }
    for (int i = 0; i < 5; ++i)
        place(m_set2[i], layout, i);
}

void ButtonBar::MYBUTT1VISIBLE()
{
    if (m_actions.setWindowResizable)
        m_actions.setWindowResizable(true);
    setVisible({"oBut_Copy1to2", "oBut_Copy2to1", "oBut_Cancel"}, false);
    setVisible(kBrowseSet, true);
}

IconButton* ButtonBar::button(const QString& name) const
{
    for (IconButton* b : m_set1)
        if (b != nullptr && b->objectName() == name)
            return b;
    for (IconButton* b : m_set2)
        if (b != nullptr && b->objectName() == name)
            return b;
    return nullptr;
}

void ButtonBar::setVisible(std::span<const char* const> names, bool visible)
{
    for (const char* name : names)
        if (IconButton* b = button(QLatin1String(name)))
            b->setVisible(visible);
}

void ButtonBar::setEnabled(std::span<const char* const> names, bool enabled)
{
    for (const char* name : names)
        if (IconButton* b = button(QLatin1String(name)))
            b->setEnabled(enabled);
}

QStringList ButtonBar::visibleButtons() const
{
    QStringList names;
    for (IconButton* b : m_set1)
        if (b != nullptr && b->isVisibleTo(m_window))
            names << b->objectName();
    for (IconButton* b : m_set2)
        if (b != nullptr && b->isVisibleTo(m_window))
            names << b->objectName();
    return names;
}

void ButtonBar::setLastCompare(int result)
{
    m_nLastCompare = result;
    if (result == 1)
        for (int slot = 1; slot <= 3; ++slot)
            m_aBarSet1[slot].hidden = false;
}

} // namespace twinfold
