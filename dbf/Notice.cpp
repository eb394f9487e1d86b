#include "dbf/Notice.h"

#include <cstdlib>
#include <cstring>

namespace twinfold::xbase {

namespace {

std::string systemReason(const std::string& errorNumber)
{
    return std::strerror(static_cast<int>(std::strtol(errorNumber.c_str(), nullptr, 10)));
}

} // namespace

std::string englishText(const Notice& notice)
{
    const std::vector<std::string>& v = notice.values;
    // Missing values read as empty, so a notice built wrongly still says something.
    const auto at = [&v](std::size_t i) { return i < v.size() ? v[i] : std::string(); };
    const std::string notATable = "not a table: " + at(0) + ": ";
    switch (notice.code) {
    case NoticeCode::FieldsRunPastRecord:
        return "field " + at(0) + " and the " + at(1) + " after it run past the end of the " + at(2) +
               "-byte record: left out";
    case NoticeCode::RecordLongerThanFields:
        return "records are " + at(0) + " bytes, their fields take " + at(1) + ": the rest of each record is not read";
    case NoticeCode::NullableWithoutNullFlags:
        return "nullable fields without a _NullFlags field: no value is taken as null";
    case NoticeCode::NullFlagsTooShort:
        return "_NullFlags has fewer bits than its fields need: the fields past it are never null";
    case NoticeCode::DuplicateFieldName: return "more than one field is named \"" + at(0) + "\"";
    case NoticeCode::FoxBaseVersion: return "version byte 0x02 with a dBase III header (FoxBASE): read as such";
    case NoticeCode::UnknownVersionReadAsDBase3:
        return "unknown version byte " + at(0) + ": read as a dBase III table, whose layout its header has";
    case NoticeCode::NoEndMark: return "the field list has no end mark: " + at(0) + " fields are read";
    case NoticeCode::NoFields: return "the table has no fields";
    case NoticeCode::RecordCountDiffers:
        return "the header counts " + at(0) + " records, the file holds " + at(1) + ": " + at(1) + " are read";
    case NoticeCode::LastRecordCutShort:
        return "the last record is cut short (" + at(0) + " of " + at(1) + " bytes): left out";
    case NoticeCode::BytesAfterRecords: return at(0) + " bytes after the last record are not records: left out";
    case NoticeCode::CodePageGuessed:
        return "the table does not name its code page: " + at(0) + " guessed from the letters of its text";
    case NoticeCode::CodePageTakenUntold:
        return "the table does not name its code page: " + at(0) + " taken, as its text has no letters that tell";
    case NoticeCode::CodePageNotDecoded:
        return "the table's code page " + at(0) + " is not one the reader decodes: its texts are shown byte for byte";
    case NoticeCode::CodePageFromFile:
        return "the table does not name its code page: " + at(1) + " read from " + at(0) + " beside it";
    case NoticeCode::CodePageFileNotUnderstood:
        return at(0) + " beside the table names no code page the reader knows (\"" + at(1) + "\"): it is left aside";
    case NoticeCode::UnknownLanguageDriver:
        return "unknown language driver byte " + at(0) + ": taken as no code page named";
    case NoticeCode::MemoValuesUnreadable: return at(0) + ": its memo values are unreadable";
    case NoticeCode::MemoNotFound: return "memo file " + at(0) + " not found";
    case NoticeCode::MemoCannotBeRead: return "memo file " + at(0) + " cannot be read: " + systemReason(at(1));
    case NoticeCode::MemoShorterThanHeader: return "memo file " + at(0) + " is shorter than its 512-byte header";
    case NoticeCode::MemoZeroBlockSize: return "memo file " + at(0) + " is broken: its header gives blocks of 0 bytes";
    case NoticeCode::CannotRead: return at(0) + ": " + systemReason(at(1));
    case NoticeCode::ShorterThanHeader: return notATable + "shorter than a table's header";
    case NoticeCode::IncoherentHeader:
        return notATable + "its version byte " + at(1) + (at(1) == "0x02" ? " is dBase II's" : " is unknown") +
               " and its header does not hold together";
    case NoticeCode::ZeroLengthRecords: return notATable + "its header gives records of 0 bytes";
    case NoticeCode::HeaderTooShortForFields:
        return notATable + "its header is " + at(1) + " bytes, too short for the field list";
    case NoticeCode::HeaderLongerThanFile:
        return notATable + "its header of " + at(1) + " bytes is longer than the file";
    case NoticeCode::UnknownCodePage: return at(0) + ": code page " + at(1) + " is not one the reader knows";
    }
    return {};
}

} // namespace twinfold::xbase
