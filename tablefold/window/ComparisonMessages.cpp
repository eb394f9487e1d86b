#include "tablefold/window/ComparisonMessages.h"

#include "tablefold/window/ReaderNotices.h"
#include "tablefold/window/WindowLanguage.h"

namespace twinfold::tablefold {

namespace {

QString russianText(const ComparisonError& error)
{
    using Code = ComparisonErrorCode;
    const auto at = [&error](std::size_t i) {
        return i < error.values.size() ? QString::fromStdString(error.values[i]) : QString();
    };
    const std::string errorNumber = error.values.empty() ? std::string() : error.values.front();
    switch (error.code) {
    case Code::TooManyRecords: return QStringLiteral("%1: записей больше, чем сравнение может пронумеровать").arg(at(0));
    case Code::NoSuchField: return QStringLiteral("%1: в таблице %2 нет поля %3").arg(at(0), at(2), at(1));
    case Code::KeyFieldIgnored: return QStringLiteral("ключевое поле %1 к тому же пропущено в сравнении").arg(at(0));
    case Code::KeyFieldIsMemo:
        return QStringLiteral("ключевое поле %1 — мемо-поле (тип %2): записи сопоставляются по обычным полям, не по мемо")
            .arg(at(0), at(1));
    case Code::SortFileUnwritable:
        return QStringLiteral("не удаётся записать временный файл сортировки: %1").arg(systemReasonText(errorNumber));
    case Code::SortFileUnreadable:
        return QStringLiteral("не удаётся прочитать временный файл сортировки: %1").arg(systemReasonText(errorNumber));
    }
    return QString::fromStdString(englishText(error));
}

} // namespace

QString comparisonErrorText(const ComparisonError& error)
{
    return russianChosen() ? russianText(error) : QString::fromStdString(englishText(error));
}

QString reportWriteErrorText(const std::string& path, int errorNumber)
{
    // The command line's form "path: reason", the reason in the window's language.
    return QStringLiteral("%1: %2").arg(QString::fromStdString(path), systemReasonText(std::to_string(errorNumber)));
}

} // namespace twinfold::tablefold
