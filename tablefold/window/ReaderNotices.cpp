#include "tablefold/window/ReaderNotices.h"

#include "tablefold/window/WindowLanguage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace twinfold::tablefold {

namespace {

// The system's reason in Russian for the errors that opening or writing a file gives; any other in
// the words of the C library, which follow the user's locale rather than the window's language.
QString russianSystemReason(const std::string& errorNumber)
{
    const int error = static_cast<int>(std::strtol(errorNumber.c_str(), nullptr, 10));
    switch (error) {
    case ENOENT: return QStringLiteral("нет такого файла или папки");
    case EACCES: return QStringLiteral("доступ запрещён");
    case EPERM: return QStringLiteral("действие не разрешено");
    case EISDIR: return QStringLiteral("это папка");
    case ENOTDIR: return QStringLiteral("часть пути — не папка");
    case ELOOP: return QStringLiteral("слишком много символических ссылок");
    case EBUSY: return QStringLiteral("файл занят");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    case ENOMEM: return QStringLiteral("не хватает памяти");
    case ENOSPC: return QStringLiteral("на диске нет места");
    case EROFS: return QStringLiteral("файловая система только для чтения");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString russianText(const xbase::Notice& notice)
{
    using xbase::NoticeCode;
    const auto at = [&notice](std::size_t i) {
        return i < notice.values.size() ? QString::fromStdString(notice.values[i]) : QString();
    };
    const QString notATable = QStringLiteral("не таблица: %1: ").arg(at(0));
    switch (notice.code) {
    case NoticeCode::FieldsRunPastRecord:
        return QStringLiteral("поле %1 и следующие за ним (%2) выходят за конец записи в %3 байт: пропущены")
            .arg(at(0), at(1), at(2));
    case NoticeCode::RecordLongerThanFields:
        return QStringLiteral("запись занимает %1 байт, её поля — %2: остаток каждой записи не читается").arg(at(0), at(1));
    case NoticeCode::NullableWithoutNullFlags:
        return QStringLiteral("поля, допускающие NULL, без поля _NullFlags: ни одно значение не считается NULL");
    case NoticeCode::NullFlagsTooShort:
        return QStringLiteral("в _NullFlags меньше битов, чем нужно полям: поля за ними никогда не NULL");
    case NoticeCode::DuplicateFieldName: return QStringLiteral("несколько полей называются \u00ab%1\u00bb").arg(at(0));
    case NoticeCode::FoxBaseVersion:
        return QStringLiteral("байт версии 0x02 с заголовком dBase III (FoxBASE): прочитана как такая");
    case NoticeCode::UnknownVersionReadAsDBase3:
        return QStringLiteral("неизвестный байт версии %1: прочитана как таблица dBase III, чей формат у её заголовка").arg(at(0));
    case NoticeCode::NoEndMark:
        return QStringLiteral("у списка полей нет метки конца: прочитано полей: %1").arg(at(0));
    case NoticeCode::NoFields: return QStringLiteral("в таблице нет полей");
    case NoticeCode::RecordCountDiffers:
        return QStringLiteral("записей по заголовку: %1, в файле: %2; прочитано: %2").arg(at(0), at(1));
    case NoticeCode::LastRecordCutShort:
        return QStringLiteral("последняя запись обрезана (%1 из %2 байт): пропущена").arg(at(0), at(1));
    case NoticeCode::BytesAfterRecords:
        return QStringLiteral("байты после последней записи (%1) — не записи: пропущены").arg(at(0));
    case NoticeCode::CodePageGuessed:
        return QStringLiteral("таблица не называет свою кодовую страницу: %1 угадана по буквам её текста").arg(at(0));
    case NoticeCode::CodePageTakenUntold:
        return QStringLiteral("таблица не называет свою кодовую страницу: взята %1, в её тексте нет букв, "
                              "по которым её узнать")
            .arg(at(0));
    case NoticeCode::CodePageNotDecoded:
        return QStringLiteral("кодовую страницу таблицы %1 программа не читает: тексты показаны байт за байтом").arg(at(0));
    case NoticeCode::CodePageFromFile:
        return QStringLiteral("таблица не называет свою кодовую страницу: %2 прочитана из %1 рядом с ней").arg(at(0), at(1));
    case NoticeCode::CodePageFileNotUnderstood:
        return QStringLiteral("%1 рядом с таблицей не называет известной программе кодовой страницы (\u00ab%2\u00bb): "
                              "он оставлен в стороне")
            .arg(at(0), at(1));
    case NoticeCode::UnknownLanguageDriver:
        return QStringLiteral("неизвестный байт языкового драйвера %1: кодовая страница считается не названной").arg(at(0));
    case NoticeCode::MemoValuesUnreadable: return QStringLiteral("мемо-поля не читаются");
    case NoticeCode::MemoNotFound: return QStringLiteral("мемо-файл %1 не найден").arg(at(0));
    case NoticeCode::MemoCannotBeRead:
        return QStringLiteral("мемо-файл %1 не читается: %2").arg(at(0), russianSystemReason(notice.values.size() > 1 ? notice.values[1] : ""));
    case NoticeCode::MemoShorterThanHeader:
        return QStringLiteral("мемо-файл %1 короче своего заголовка в 512 байт").arg(at(0));
    case NoticeCode::MemoZeroBlockSize:
        return QStringLiteral("мемо-файл %1 повреждён: его заголовок задаёт блоки по 0 байт").arg(at(0));
    case NoticeCode::CannotRead:
        return QStringLiteral("%1: %2").arg(at(0), russianSystemReason(notice.values.size() > 1 ? notice.values[1] : ""));
    case NoticeCode::ShorterThanHeader: return notATable + QStringLiteral("файл короче заголовка таблицы");
    case NoticeCode::IncoherentHeader:
        return notATable + (at(1) == QLatin1String("0x02") ? QStringLiteral("её байт версии 0x02 — dBase II")
                                                           : QStringLiteral("её байт версии %1 неизвестен").arg(at(1))) +
               QStringLiteral(", а заголовок не сходится");
    case NoticeCode::ZeroLengthRecords: return notATable + QStringLiteral("её заголовок задаёт записи по 0 байт");
    case NoticeCode::HeaderTooShortForFields:
        return notATable + QStringLiteral("её заголовок в %1 байт слишком короток для списка полей").arg(at(1));
    case NoticeCode::HeaderLongerThanFile:
        return notATable + QStringLiteral("её заголовок в %1 байт длиннее файла").arg(at(1));
    case NoticeCode::UnknownCodePage:
        return QStringLiteral("%1: кодовая страница %2 программе неизвестна").arg(at(0), at(1));
    }
    return QString::fromStdString(xbase::englishText(notice));
}

} // namespace

QString noticeText(const xbase::Notice& notice)
{
    return russianChosen() ? russianText(notice) : QString::fromStdString(xbase::englishText(notice));
}

QString systemReasonText(const std::string& errorNumber)
{
    if (russianChosen())
        return russianSystemReason(errorNumber);
    return QString::fromLocal8Bit(std::strerror(static_cast<int>(std::strtol(errorNumber.c_str(), nullptr, 10))));
}

QString warningText(const xbase::TableInfo& info, const xbase::Notice& warning)
{
    // The English warning carries the memo file's problem as its value already.
    if (warning.code == xbase::NoticeCode::MemoValuesUnreadable && russianChosen())
        return noticeText(info.memo.notice) + QStringLiteral(": ") + noticeText(warning);
    return noticeText(warning);
}

} // namespace twinfold::tablefold
