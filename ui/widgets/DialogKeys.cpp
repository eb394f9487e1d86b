#include "ui/widgets/DialogKeys.h"

#include "ui/widgets/IconButton.h"

#include <QShortcut>
#include <QWidget>

namespace twinfold {

void installDialogKeys(QWidget& dialog, std::initializer_list<DialogKey> keys)
{
    for (const DialogKey& entry : keys) {
        auto* shortcut = new QShortcut(entry.key, &dialog);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &dialog, [&dialog, name = entry.button] {
            auto* button = dialog.findChild<IconButton*>(QLatin1String(name));
            if (button != nullptr && button->isVisible() && button->isEnabled())
                button->click();
        });
    }
}

} // namespace twinfold
