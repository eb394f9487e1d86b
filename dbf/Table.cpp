#include "dbf/Table.h"

#include "dbf/CodePageFile.h"
#include "dbf/CodePages.h"
#include "dbf/FieldValue.h"
#include "dbf/Header.h"
#include "dbf/MemoFile.h"
#include "dbf/RecordCount.h"
#include "platform/FileDescriptor.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace twinfold::xbase {

namespace {

// Records streamed in order are read a block at a time: about this many bytes, at least one record.
constexpr std::size_t kRecordBlockBytes = 1 << 18;
// The guess of a code page looks at the character fields of the first records, up to this many bytes.
constexpr std::size_t kGuessSampleBytes = 1 << 20;

class TableFile final : public Table
{
public:
    // Takes over the open descriptor of the table file.
    TableFile(int fd, TableInfo info, std::unique_ptr<MemoFile> memo)
        : m_fd(fd), m_info(std::move(info)), m_memo(std::move(memo)), m_decoder(m_info.codePage.number)
    {
        m_rules.text = &m_decoder;
        m_rules.sortableNumbers = familyOf(m_info.version) == Family::DBase7;
        m_perBlock = std::max<std::size_t>(1, kRecordBlockBytes / m_info.recordLength);
        for (const Field& field : m_info.fields)
            if (field.type == '0' && field.hidden())
                m_nullFlags = &field;
    }

    const TableInfo& info() const override { return m_info; }

    std::string_view record(std::uint64_t index) override
    {
        if (index >= m_info.recordCount)
            return {};
        if (index < m_first || index >= m_first + m_held) {
            if (!fill(index))
                return {};
        }
        return std::string_view(m_buffer.data() + (index - m_first) * m_info.recordLength, m_info.recordLength);
    }
    Value value(const Field& field, std::string_view record) override
    {
        if (std::uint64_t(field.offset) + field.length > record.size())
            return Value{};
        std::string_view bytes = record.substr(field.offset, field.length);
        if (flagSet(record, field.nullBit))
            return Value{};
        // A varchar or varbinary shorter than its field keeps its length in its last byte.
        if (flagSet(record, field.varLengthBit) && !bytes.empty()) {
            const auto length = static_cast<unsigned char>(bytes.back());
            if (length >= bytes.size())
                return unreadable(bytes, "a length of " + std::to_string(length) + " bytes in a field of " +
                                             std::to_string(bytes.size()));
            bytes = bytes.substr(0, length);
        }
        if (!isMemoField(field))
            return fieldValue(field, bytes, m_rules);
        return memoValue(field, bytes);
    }

private:
    // Reads the records around index into the buffer. A read that goes on where the buffer ends (or,
    // scrolling back, ends where it starts) doubles the window, up to a whole block, as the kernel's
    // read-ahead does; any other read takes one record. So a stream costs a few reads a megabyte,
    // while records fetched by index in any order (a window's rows, the by-key pass) cost what they
    // take, not a block each.
    bool fill(std::uint64_t index)
    {
        const bool forward = m_held > 0 && index == m_first + m_held;
        const bool backward = m_held > 0 && index + 1 == m_first;
        if (index == 0 && m_held == 0)
            m_window = m_perBlock; // the first read of a stream
        else if (forward || backward)
            m_window = std::min<std::size_t>(m_perBlock, 2 * std::max<std::size_t>(m_window, 1));
        else
            m_window = 1;
        std::uint64_t first = index;
        std::uint64_t count = std::min<std::uint64_t>(m_window, m_info.recordCount - index);
        if (backward) {
            first = index + 1 >= m_window ? index + 1 - m_window : 0;
            count = index + 1 - first;
        }
        m_first = first;
        m_held = readBlock(first, count);
        return index >= m_first && index < m_first + m_held;
    }

    static Value unreadable(std::string_view bytes, std::string reason)
    {
        Value value;
        value.kind = Value::Kind::Unreadable;
        value.bytes = std::string(bytes);
        value.text = std::move(reason);
        return value;
    }

    // Reads count records from index into the buffer; the number read. A file cut short since it was
    // opened (its owner packed it) gives the whole records it still has, and none past them.
    std::uint64_t readBlock(std::uint64_t index, std::uint64_t count)
    {
        const std::uint64_t offset = m_info.headerLength + index * m_info.recordLength;
        m_buffer.resize(static_cast<std::size_t>(count * m_info.recordLength));
        if (platform::readAt(m_fd.get(), m_buffer.data(), m_buffer.size(), offset))
            return count;
        std::uint64_t size = 0;
        if (!platform::fileSizeOf(m_fd.get(), size) || size <= offset)
            return 0;
        count = std::min(count, (size - offset) / m_info.recordLength);
        m_buffer.resize(static_cast<std::size_t>(count * m_info.recordLength));
        return count > 0 && platform::readAt(m_fd.get(), m_buffer.data(), m_buffer.size(), offset) ? count : 0;
    }

    bool flagSet(std::string_view record, int bit) const
    {
        if (bit < 0 || !m_nullFlags || std::uint64_t(m_nullFlags->offset) + m_nullFlags->length > record.size())
            return false;
        const auto byte = static_cast<unsigned char>(record[m_nullFlags->offset + std::size_t(bit) / 8]);
        return (byte >> (bit % 8)) & 1;
    }

    Value memoValue(const Field& field, std::string_view bytes)
    {
        const MemoReference reference = memoReference(bytes, m_info.memo.kind);
        if (reference.kind == MemoReference::Kind::None)
            return Value{};
        if (reference.kind == MemoReference::Kind::Invalid)
            return unreadable(bytes, "not a memo block number");
        if (!m_memo)
            return unreadable(bytes, m_info.memo.problem);
        MemoFile::Memo memo;
        std::string reason;
        if (!m_memo->read(reference, memo, reason))
            return unreadable(bytes, reason);
        Value value;
        // A memo field holds text unless Visual FoxPro marks it binary or its block is a picture.
        if (field.type == 'M' && !memo.binary && (field.flags & 0x04) == 0) {
            value.kind = Value::Kind::Text;
            value.text = m_decoder.decode(memo.data);
        } else {
            value.kind = Value::Kind::Bytes;
            value.bytes = std::move(memo.data);
        }
        return value;
    }

    platform::FileDescriptor m_fd;
    TableInfo m_info;
    std::unique_ptr<MemoFile> m_memo;
    TextDecoder m_decoder;
    ValueRules m_rules;
    const Field* m_nullFlags = nullptr;
    std::size_t m_perBlock = 1;
    std::size_t m_window = 0; // records the last read took
    std::vector<char> m_buffer;
    std::uint64_t m_first = 0, m_held = 0;
};

bool readImage(int fd, std::uint64_t fileSize, std::string& image)
{
    image.assign(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kHeaderProbe)), '\0');
    if (!platform::readAt(fd, image.data(), image.size(), 0))
        return false;
    const std::uint64_t wanted = std::min<std::uint64_t>(fileSize, statedHeaderLength(image));
    if (wanted > image.size()) {
        image.resize(static_cast<std::size_t>(wanted));
        if (!platform::readAt(fd, image.data() + kHeaderProbe, image.size() - kHeaderProbe, kHeaderProbe))
            return false;
    }
    return true;
}

// Russian tables written without a driver byte are CP866 (DOS programs) or Windows-1251: their own
// letters tell which.
void guessCodePage(int fd, TableInfo& info)
{
    RussianCodePageGuess guess;
    const std::uint64_t records =
        std::min<std::uint64_t>(info.recordCount, std::max<std::size_t>(1, kGuessSampleBytes / info.recordLength));
    std::string sample(static_cast<std::size_t>(records * info.recordLength), '\0');
    if (!sample.empty() && platform::readAt(fd, sample.data(), sample.size(), info.headerLength)) {
        for (std::uint64_t r = 0; r < records; ++r)
            for (const Field& field : info.fields)
                if (field.type == 'C' || field.type == 'V')
                    guess.feed(std::string_view(sample).substr(r * info.recordLength + field.offset, field.length));
    }
    info.codePage.number = guess.codePage();
    info.codePage.source = CodePage::Source::Guessed;
    info.warn({guess.hadEvidence() ? NoticeCode::CodePageGuessed : NoticeCode::CodePageTakenUntold,
               {codePageName(guess.codePage())}});
}

// A shapefile's table names its code page in the .cpg beside it; false when it has none that says.
bool takeCodePageFile(TableInfo& info)
{
    const std::optional<CodePageFile> file = readCodePageFile(FilesBesideTable(info.path));
    if (!file)
        return false;
    const std::string name = platform::fileNameOf(file->path);
    if (file->codePage == 0) {
        info.warn({NoticeCode::CodePageFileNotUnderstood, {name, file->text}});
        return false;
    }
    info.codePage.source = CodePage::Source::CodePageFile;
    info.codePage.file = file->path;
    info.codePage.number = isKnownCodePage(file->codePage) ? file->codePage : 0;
    info.warn({NoticeCode::CodePageFromFile, {name, codePageName(file->codePage)}});
    if (info.codePage.number == 0)
        info.warn({NoticeCode::CodePageNotDecoded, {std::to_string(file->codePage)}});
    return true;
}

bool chooseCodePage(int fd, const OpenOptions& options, TableInfo& info, Notice& reason)
{
    if (options.codePage != 0) {
        if (!isKnownCodePage(options.codePage)) {
            reason = {NoticeCode::UnknownCodePage, {info.path, std::to_string(options.codePage)}};
            return false;
        }
        info.codePage.number = options.codePage;
        info.codePage.source = CodePage::Source::User;
    } else if (const int named = codePageOfDriver(info.languageDriver); named != 0) {
        info.codePage.source = CodePage::Source::DriverByte;
        if (isKnownCodePage(named)) {
            info.codePage.number = named;
        } else {
            info.codePage.number = 0;
            info.warn({NoticeCode::CodePageNotDecoded, {std::to_string(named)}});
        }
    } else {
        if (info.languageDriver != 0)
            info.warn({NoticeCode::UnknownLanguageDriver, {std::to_string(info.languageDriver)}});
        if (!takeCodePageFile(info))
            guessCodePage(fd, info);
    }
    info.codePage.name = codePageName(info.codePage.number);
    return true;
}

} // namespace

std::unique_ptr<Table> Table::open(const std::string& path, const OpenOptions& options, std::string& error)
{
    Notice why;
    std::unique_ptr<Table> table = open(path, options, why);
    if (!table)
        error = englishText(why);
    return table;
}

std::unique_ptr<Table> Table::open(const std::string& path, const OpenOptions& options, Notice& why)
{
    platform::FileDescriptor fd(platform::openRegularFileForReading(path));
    std::uint64_t size = 0;
    if (!fd.valid() || !platform::fileSizeOf(fd.get(), size)) {
        why = {NoticeCode::CannotRead, {path, std::to_string(errno)}};
        return nullptr;
    }
    TableInfo info;
    info.path = path;
    std::string image;
    if (!readImage(fd.get(), size, image)) {
        why = {NoticeCode::CannotRead, {path, std::to_string(errno)}};
        return nullptr;
    }
    if (!readHeader(image, info, why)) {
        why.values.insert(why.values.begin(), path);
        return nullptr;
    }
    countRecords(fd.get(), size, info);
    if (!chooseCodePage(fd.get(), options, info, why))
        return nullptr;
    // Names are stored in the table's code page like its texts; nearly always they are ASCII.
    const TextDecoder names(info.codePage.number);
    for (Field& field : info.fields)
        field.name = names.decode(field.name);

    std::unique_ptr<MemoFile> memo;
    if (std::any_of(info.fields.begin(), info.fields.end(), isMemoField)) {
        memo = MemoFile::open(path, info.version, info.memo);
        if (!info.memo.problem.empty())
            info.warn({NoticeCode::MemoValuesUnreadable, {info.memo.problem}});
    }
    return std::make_unique<TableFile>(fd.release(), std::move(info), std::move(memo));
}

} // namespace twinfold::xbase
