#include "core/FileFailure.h"

#include "core/Language.h"
#include "core/Text.h"

namespace twinfold {

namespace {

std::string systemCause(int nPubLang, int dosError)
{
    const char* what = nullptr;
    switch (dosError) {
    case 2:
        what = pickText(nPubLang, "файл не найден", "the file is not found");
        break;
    case 3:
        what = pickText(nPubLang, "папка не найдена", "the folder is not found");
        break;
    case 5:
        what = pickText(nPubLang, "доступ запрещён", "access is denied");
        break;
    case 32:
        what = pickText(nPubLang, "файл занят другой программой", "the file is in use by another program");
        break;
    case 112:
        what = pickText(nPubLang, "диск переполнен", "the disk is full");
        break;
    case 206:
        what = pickText(nPubLang, "слишком длинное имя", "the name is too long");
        break;
    default:
        what = pickText(nPubLang, "ошибка чтения или записи", "read or write error");
        break;
    }
    return std::string(what) + pickText(nPubLang, " ( ошибка DOS ", " ( DOS error ") +
           std::to_string(dosError) + " )";
}

std::string message(const char* headline, const FileFailure& failure, int nPubLang, const char* outcome)
{
    return joinLines({headline, failure.path, "", failureCauseText(nPubLang, failure), "", outcome});
}

} // namespace

std::string failureCauseText(int nPubLang, const FileFailure& failure)
{
    switch (failure.cause) {
    case FileFailure::Cause::None:
        return {};
    case FileFailure::Cause::NotPlainFile:
        return pickText(nPubLang, "это не обычный файл (канал, сокет или устройство)",
                        "it is not a plain file (a pipe, a socket or a device)");
    case FileFailure::Cause::TooLarge:
        return pickText(nPubLang, "файл больше 64 МБ, больше любого проекта",
                        "the file is larger than 64 MiB, more than any project");
    case FileFailure::Cause::System:
        break;
    }
    return systemCause(nPubLang, failure.dosError);
}

std::string tableNotWrittenMessage(int nPubLang, const FileFailure& failure)
{
    return message(pickText(nPubLang, "Не могу записать файл таблицы:", "Cannot write the table file:"),
                   failure, nPubLang,
                   pickText(nPubLang, "Таблица осталась прежней.", "The table stays as it was."));
}

std::string projectNotReadMessage(int nPubLang, const FileFailure& failure)
{
    return message(pickText(nPubLang, "Не могу прочитать файл проекта:", "Cannot read the project file:"),
                   failure, nPubLang,
                   pickText(nPubLang, "Таблица осталась прежней.", "The table stays as it was."));
}

std::string copyLogNotWrittenMessage(int nPubLang, const FileFailure& failure)
{
    return message(pickText(nPubLang, "Не могу записать журнал копирования:", "Cannot write the copy log:"),
                   failure, nPubLang,
                   pickText(nPubLang, "Журнал остаётся на экране.", "The log stays on the screen."));
}

} // namespace twinfold
