#pragma once

#include "ui/base/RgbColour.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

class QWidget;

namespace twinfold {

class IconButton;

// The 17 fields a bar button is made from, in their order.
struct ButtonDescriptor
{
    std::string name = "oBut_?";
    int row = 0;
    int col = 0;
    int width = 210;
    int height = 60;
    std::string caption; // ";" stands for a line break
    std::string icon = "4x1";
    std::string hoverIcon = "4x2";
    int fontSize = 12;
    RgbColour textColour{255, 255, 255};
    std::optional<RgbColour> background;
    std::function<void()> action;
    std::string tooltip;
    bool textLeft = false;
    bool vertical = false;
    bool bold = false;
    // Created hidden; for set 1 also whether a re-layout shows the button again.
    bool hidden = false;
};

// Where the five slots stand for a client size: a pure function, so the numbers can be checked for
// any width whatever size a real window may take.
struct BarLayout
{
    static constexpr int kSlots = 5;
    static constexpr int kButtonWidth = 210;
    int gap = 0;
    std::array<int, kSlots> left{};
    int top = 0;
    int width = kButtonWidth;
    int height = 0;
};
BarLayout barLayout(int clientWidth, int clientHeight, int stripHeight = 70);

// MYBUTTONBAR: the two sets of five buttons on the bottom strip of the table window, and the
// visibility changes of the work modes. The window supplies what the buttons do.
class ButtonBar : public QObject
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> compare, filterOneToTwo, filterTwoToOne, backup, exit;
        std::function<void()> copyOneToTwo, copyTwoToOne, cancel;
        // Window resizing and the maximize button on or off (the minimize button stays).
        std::function<void(bool)> setWindowResizable;
    };

    static constexpr int kStripHeight = 70;

    ButtonBar(QWidget* window, int nPubLang, int baseFontSize, Actions actions);

    // relayout false builds aBarSet1 / aBarSet2 and the ten buttons; true moves them to the current
    // bottom of the window.
    void MYBUTTONBAR(bool relayout);
    // Back to browse: window resizable again, the copy set hidden, the five browse buttons shown.
    void MYBUTT1VISIBLE();

    IconButton* button(const QString& name) const;
    void setVisible(std::span<const char* const> names, bool visible);
    void setEnabled(std::span<const char* const> names, bool enabled);
    void setVisible(std::initializer_list<const char*> names, bool visible)
    {
        setVisible(std::span(names.begin(), names.size()), visible);
    }
    void setEnabled(std::initializer_list<const char*> names, bool enabled)
    {
        setEnabled(std::span(names.begin(), names.size()), enabled);
    }
    // Visible buttons by name, in creation order.
    QStringList visibleButtons() const;

    int nLastCompare() const { return m_nLastCompare; }
    // Stores the result of a Compare; after a successful one re-layouts show all five browse buttons.
    void setLastCompare(int result);

    static constexpr std::array<const char*, 5> kBrowseSet = {"oBut_Comp", "oBut_1to2", "oBut_2to1",
                                                              "oBut_Zip", "oBut_Exit"};
    static constexpr std::array<const char*, 5> kCopySet = {"oBut_Not2x1", "oBut_Copy1to2", "oBut_Copy2to1",
                                                            "oBut_Cancel", "oBut_Not4x1"};

private:
    void fillDescriptors();
    IconButton* METRO3BUTTON(const ButtonDescriptor& descriptor);
    void place(IconButton* button, const BarLayout& layout, int slot);

    QWidget* m_window;
    int m_nPubLang;
    int m_baseFontSize;
    Actions m_actions;
    int m_nLastCompare = 0;
    std::array<ButtonDescriptor, 5> m_aBarSet1;
    std::array<ButtonDescriptor, 5> m_aBarSet2;
    std::array<IconButton*, 5> m_set1{};
    std::array<IconButton*, 5> m_set2{};
};

} // namespace twinfold
