#pragma once

#include <string>
#include <vector>

// What the reader found odd in a table, or why it could not read one or its memo file: a code with
// the values that go into its text. The command line says it in English (englishText); a window
// that speaks another language words the code itself.
namespace twinfold::xbase {

enum class NoticeCode
{
    // Warnings of a table that was opened (TableInfo::notices). The values, in this order:
    FieldsRunPastRecord,        // field name, the fields after it, record length
    RecordLongerThanFields,     // record length, the bytes the fields take
    NullableWithoutNullFlags,   // -
    NullFlagsTooShort,          // -
    DuplicateFieldName,         // field name
    FoxBaseVersion,             // -
    UnknownVersionReadAsDBase3, // version byte as 0xNN
    NoEndMark,                  // fields read
    NoFields,                   // -
    RecordCountDiffers,         // the header's count, the records read
    LastRecordCutShort,         // bytes there, record length
    BytesAfterRecords,          // bytes
    CodePageGuessed,            // code page name ("cp866")
    CodePageTakenUntold,        // code page name: the text has no letters that tell
    CodePageNotDecoded,         // code page number
    CodePageFromFile,           // .cpg file name, code page name: the driver byte names none
    CodePageFileNotUnderstood,  // .cpg file name, its text
    UnknownLanguageDriver,      // driver byte
    MemoValuesUnreadable,       // the memo file's problem in English (MemoInfo::notice has its code)

    // Why the memo values cannot be read (MemoInfo::notice):
    MemoNotFound,               // memo file name
    MemoCannotBeRead,           // memo file name, errno
    MemoShorterThanHeader,      // memo file name
    MemoZeroBlockSize,          // memo file name

    // Why a table is not opened (Table::open):
    CannotRead,                 // path, errno
    ShorterThanHeader,          // path
    IncoherentHeader,           // path, version byte as 0xNN (0x02 is dBase II's)
    ZeroLengthRecords,          // path
    HeaderTooShortForFields,    // path, header length
    HeaderLongerThanFile,       // path, header length
    UnknownCodePage,            // path, code page number
};

struct Notice
{
    NoticeCode code = NoticeCode::NoFields;
    std::vector<std::string> values;
};

// The notice in the command line's words.
std::string englishText(const Notice& notice);

} // namespace twinfold::xbase
