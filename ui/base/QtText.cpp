#include "ui/base/QtText.h"

namespace twinfold {

QString displayText(const std::string& text)
{
    QString shown = qs(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace twinfold
