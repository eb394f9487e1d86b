/*
 * Holds a row's repeated texts as one-byte codes and writes them out again when they are read.
 * Each setter first looks for a known form; only a text that matches none goes into KeptTexts,
 * under the slot of its field, and the code becomes kKept. The getters follow the code, so code
 * and slot must change together: kKept without a kept text would read through an empty pointer.
 */
#include "core/WorkRow.h"

#include <string_view>

namespace twinfold {
namespace {

// Code 0 of every text is blank; kKept says the text is held as it came.
constexpr std::uint8_t kKept = 0xFF;

// Codes start at 1, so code 3 of the statuses is "? .hbp". The result is a reference, which is why
// the blank is static.
const std::string& textOf(const std::string* forms, std::size_t count, std::uint8_t code)
{
    static const std::string blank;
    return code == 0 || code > count ? blank : forms[code - 1];
}

// The code of one of the texts, or kKept.
std::uint8_t codeOf(const std::string* forms, std::size_t count, const std::string& text)
{
    // Empty text never becomes kKept, so an empty slot in KeptTexts can stand for an unused one. A
    // list must stay shorter than 255 texts, or a position would collide with kKept.
    if (text.empty())
        return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (forms[i] == text)
            return static_cast<std::uint8_t>(i + 1);
    return kKept;
}

const std::string kDirs[] = {" 1:", " 2:"};
// The status words of both languages and the mark of an entry found on neither side.
const std::string kStatuses[] = {"новый", "new", "? .hbp"};
const std::string kRunFuncs[] = {"WinMerge", "Tablefold"};
// These two share the value 1 but belong to different fields, the time and the file extension; in
// both, 0 is blank.
constexpr std::uint8_t kClock = 1;
constexpr std::uint8_t kOfEntry = 1;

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
    return m_dir == kKept ? m_kept.at(DirSlot) : textOf(kDirs, std::size(kDirs), m_dir);
}

void RowSide::setDir(std::string text)
{
    // The code is found before the text is moved away. A known form also clears the slot, so an
    // older kept text does not linger.
    m_dir = codeOf(kDirs, std::size(kDirs), text);
    if (m_dir == kKept)
        m_kept.keep(DirSlot, std::move(text));
    else
        m_kept.forget(DirSlot);
}

std::string RowSide::time() const
{
    if (m_time == kKept)
        return m_kept.at(TimeSlot);
    if (m_time != kClock)
        return {};
    // The template has the colons and the two padding blanks in place; the parts go to positions
    // 0, 3 and 6. Hour 9, minute 5, second 7 give "09:05:07  ".
    std::string text = "00:00:00  ";
    const std::uint8_t parts[] = {m_hour, m_minute, m_second};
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
    // The length is tested first, so the fixed positions exist. Only digits are checked, not
    // ranges: "99:99:99  " counts as a clock and still reads back unchanged.
    const bool isClock = clock.size() == 10 && clock.substr(8) == "  " && isDigit(clock[0]) &&
                         isDigit(clock[1]) && clock[2] == ':' && isDigit(clock[3]) && isDigit(clock[4]) &&
                         clock[5] == ':' && isDigit(clock[6]) && isDigit(clock[7]);
    if (text.empty() || isClock) {
        m_kept.forget(TimeSlot);
        if (text.empty()) {
            m_time = 0;
            return;
        }
        // clock is a view into text, so text is moved only on the last path, where clock is no
        // longer read.
        setTimeOfDay(twoDigits(clock, 0), twoDigits(clock, 3), twoDigits(clock, 6));
        return;
    }
    m_time = kKept;
    m_kept.keep(TimeSlot, std::move(text));
}

void RowSide::setTimeOfDay(int hour, int minute, int second)
{
    m_kept.forget(TimeSlot);
    m_time = kClock;
    // The remainder keeps each part to two digits, which is all that time() can write.
    m_hour = static_cast<std::uint8_t>(hour % 100);
    m_minute = static_cast<std::uint8_t>(minute % 100);
    m_second = static_cast<std::uint8_t>(second % 100);
}

const std::string& RowSide::status() const
{
    return m_status == kKept ? m_kept.at(StatusSlot) : textOf(kStatuses, std::size(kStatuses), m_status);
}

void RowSide::setStatus(std::string text)
{
    m_status = codeOf(kStatuses, std::size(kStatuses), text);
    if (m_status == kKept)
        m_kept.keep(StatusSlot, std::move(text));
    else
        m_kept.forget(StatusSlot);
}

std::string WorkRow::fileExt() const
{
    if (m_fileExt == kKept)
        return m_kept.at(FileExtSlot);
    // The extension is worked out at each read, so it follows a later change of entryName.
    return m_fileExt == kOfEntry ? extensionOf(entryName) : std::string();
}

void WorkRow::setFileExt(std::string text)
{
    // The comparison is case-sensitive: for "Main.PRG" the text ".PRG" is stored as a code, while
    // ".prg" is kept as its own text.
    if (text.empty() || text == extensionOf(entryName)) {
        m_fileExt = text.empty() ? 0 : kOfEntry;
        m_kept.forget(FileExtSlot);
        return;
    }
    m_fileExt = kKept;
    m_kept.keep(FileExtSlot, std::move(text));
}

const std::string& WorkRow::runFunc() const
{
    return m_runFunc == kKept ? m_kept.at(RunFuncSlot) : textOf(kRunFuncs, std::size(kRunFuncs), m_runFunc);
}

void WorkRow::setRunFunc(std::string text)
{
    m_runFunc = codeOf(kRunFuncs, std::size(kRunFuncs), text);
    if (m_runFunc == kKept)
        m_kept.keep(RunFuncSlot, std::move(text));
    else
        m_kept.forget(RunFuncSlot);
}

std::string extensionOf(const std::string& fileName)
{
    // The dot is included and the last one counts: "a.tar.gz" gives ".gz", and a name ending in a
    // dot gives ".".
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

} // namespace twinfold
