#include "core/WorkRow.h"

#include <string_view>

namespace twinfold {
namespace {

// Code 0 of every text is blank, codes 1 to count its forms, and count + 1 says the text is held as
// it came.
constexpr unsigned keptCode(std::size_t count)
{
    return static_cast<unsigned>(count) + 1;
}

const std::string& textOf(const std::string* forms, std::size_t count, unsigned code)
{
    static const std::string blank;
    return code == 0 || code > count ? blank : forms[code - 1];
}

// The code of one of the texts, or keptCode(count).
unsigned codeOf(const std::string* forms, std::size_t count, const std::string& text)
{
    if (text.empty())
        return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (forms[i] == text)
            return static_cast<unsigned>(i + 1);
    return keptCode(count);
}

const std::string kDirs[] = {" 1:", " 2:"};
// The status words of both languages and the mark of an entry found on neither side.
const std::string kStatuses[] = {"новый", "new", "? .hbp"};
const std::string kRunFuncs[] = {"WinMerge", "Tablefold"};
constexpr unsigned kClock = 1;
constexpr unsigned kTimeKept = 2;
constexpr unsigned kOfEntry = 1;
constexpr unsigned kFileExtKept = 2;
// Where the entry name is held: nowhere (blank), as side 1's or side 2's file, or as it came.
constexpr unsigned kNameOfSide1 = 1;
constexpr unsigned kNameOfSide2 = 2;
constexpr unsigned kNameKept = 3;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(std::string_view text, std::size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

// The array has a single owner, so copying a row copies its kept texts too; changing one row then
// leaves the other alone.
KeptTexts::KeptTexts(const KeptTexts& other)
    : m_texts(other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr)
{
}

KeptTexts& KeptTexts::operator=(const KeptTexts& other)
{
    if (this != &other)
        m_texts = other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr;
    return *this;
}

void KeptTexts::keep(std::size_t slot, std::string text)
{
    // The array is made with the first kept text, so a row whose texts are all known forms
    // allocates none.
    if (!m_texts)
        m_texts = std::make_unique<Texts>();
    (*m_texts)[slot] = std::move(text);
}

void KeptTexts::forget(std::size_t slot)
{
    if (!m_texts)
        return;
    (*m_texts)[slot] = std::string();
    // The array is released once its last text is gone, bringing the row back to an empty pointer.
    for (const std::string& text : *m_texts)
        if (!text.empty())
            return;
    m_texts.reset();
}

const std::string& RowSide::dir() const
{
    return m_dir == keptCode(std::size(kDirs)) ? m_kept.at(DirSlot) : textOf(kDirs, std::size(kDirs), m_dir);
}

void RowSide::setDir(std::string text)
{
    m_dir = codeOf(kDirs, std::size(kDirs), text) & 3u;
    if (m_dir == keptCode(std::size(kDirs)))
        m_kept.keep(DirSlot, std::move(text));
    else
        m_kept.forget(DirSlot);
}

std::string RowSide::time() const
{
    if (m_time == kTimeKept)
        return m_kept.at(TimeSlot);
    if (m_time != kClock)
        return {};
    std::string text = "00:00:00  ";
    const unsigned parts[] = {m_hour, m_minute, m_second};
    for (std::size_t i = 0; i < 3; ++i) {
        text[3 * i] = static_cast<char>('0' + parts[i] / 10);
        text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    return text;
}

void RowSide::setTime(std::string text)
{
    // "HH:MM:SS" blank-padded to the field's 10 is a time of day; anything else is kept as it is.
    const std::string_view clock(text);
    const bool isClock = clock.size() == 10 && clock.substr(8) == "  " && isDigit(clock[0]) &&
                         isDigit(clock[1]) && clock[2] == ':' && isDigit(clock[3]) && isDigit(clock[4]) &&
                         clock[5] == ':' && isDigit(clock[6]) && isDigit(clock[7]);
    if (text.empty() || isClock) {
        m_kept.forget(TimeSlot);
        if (text.empty()) {
            m_time = 0;
            return;
        }
        setTimeOfDay(twoDigits(clock, 0), twoDigits(clock, 3), twoDigits(clock, 6));
        return;
    }
    m_time = kTimeKept;
    m_kept.keep(TimeSlot, std::move(text));
}

void RowSide::setTimeOfDay(int hour, int minute, int second)
{
    m_kept.forget(TimeSlot);
    m_time = kClock;
    m_hour = static_cast<unsigned>(hour % 100) & 0x7Fu;
    m_minute = static_cast<unsigned>(minute % 100) & 0x7Fu;
    m_second = static_cast<unsigned>(second % 100) & 0x7Fu;
}

const std::string& RowSide::status() const
{
    return m_status == keptCode(std::size(kStatuses)) ? m_kept.at(StatusSlot)
                                                      : textOf(kStatuses, std::size(kStatuses), m_status);
}

void RowSide::setStatus(std::string text)
{
    m_status = codeOf(kStatuses, std::size(kStatuses), text) & 7u;
    if (m_status == keptCode(std::size(kStatuses)))
        m_kept.keep(StatusSlot, std::move(text));
    else
        m_kept.forget(StatusSlot);
}

std::string WorkRow::fileExt() const
{
    if (m_fileExt == kFileExtKept)
        return m_kept.at(FileExtSlot);
    return m_fileExt == kOfEntry ? extensionOf(entryName()) : std::string();
}

void WorkRow::setFileExt(std::string text)
{
    if (text.empty() || text == extensionOf(entryName())) {
        m_fileExt = text.empty() ? 0 : kOfEntry;
        m_kept.forget(FileExtSlot);
        return;
    }
    m_fileExt = kFileExtKept;
    m_kept.keep(FileExtSlot, std::move(text));
}

const std::string& WorkRow::runFunc() const
{
    return m_runFunc == keptCode(std::size(kRunFuncs)) ? m_kept.at(RunFuncSlot)
                                                       : textOf(kRunFuncs, std::size(kRunFuncs), m_runFunc);
}

void WorkRow::setRunFunc(std::string text)
{
    m_runFunc = static_cast<std::uint8_t>(codeOf(kRunFuncs, std::size(kRunFuncs), text));
    if (m_runFunc == keptCode(std::size(kRunFuncs)))
        m_kept.keep(RunFuncSlot, std::move(text));
    else
        m_kept.forget(RunFuncSlot);
}

const std::string& WorkRow::entryName() const
{
    static const std::string blank;
    switch (m_entryName) {
    case kNameOfSide1:
        return side1.file;
    case kNameOfSide2:
        return side2.file;
    case kNameKept:
        return m_kept.at(EntryNameSlot);
    default:
        return blank;
    }
}

void WorkRow::setEntryName(std::string name)
{
    m_kept.forget(EntryNameSlot);
    if (name.empty())
        m_entryName = 0;
    else if (name == side1.file)
        m_entryName = kNameOfSide1;
    else if (name == side2.file)
        m_entryName = kNameOfSide2;
    else {
        m_entryName = kNameKept;
        m_kept.keep(EntryNameSlot, std::move(name));
    }
}

std::string extensionOf(const std::string& fileName)
{
    // The dot is included and the last one counts: "a.tar.gz" gives ".gz", and a name ending in a
    // dot gives ".".
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

} // namespace twinfold
