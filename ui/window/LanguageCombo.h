#pragma once

#include <QComboBox>

namespace twinfold {

// The language selector "ComboEx_1". Its list is as wide and as high as its entries need, so no
// name is cut, whatever the base font size; it opens below the box where the screen has room, else
// above it. The selector hides itself whenever its list closes, with or without a pick.
class LanguageCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit LanguageCombo(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
};

} // namespace twinfold
