#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace twinfold {

// An unchanging text that many rows hold at once: a Compare's rows under one folder share a single
// copy of its path instead of each holding its own. One pointer wide (a shared_ptr is two), since
// 99,999 rows hold two each; the count is atomic, as the look-up threads hand the texts out.
class SharedText
{
public:
    SharedText() = default;
    explicit SharedText(std::string text) : m_held(text.empty() ? nullptr : new Held{{1}, std::move(text)}) {}
    SharedText(const SharedText& other) noexcept : m_held(other.m_held) { hold(); }
    SharedText(SharedText&& other) noexcept : m_held(std::exchange(other.m_held, nullptr)) {}
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText copy(other);
        std::swap(m_held, copy.m_held);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        std::swap(m_held, other.m_held);
        return *this;
    }
    ~SharedText() { release(); }

    const std::string& str() const { return m_held ? m_held->text : empty(); }

private:
    friend class SharedTextSupply;
    struct Held
    {
        std::atomic<std::uint32_t> holders;
        const std::string text;
    };

    static const std::string& empty()
    {
        static const std::string none;
        return none;
    }
    void hold() const
    {
        if (m_held)
            m_held->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void release()
    {
        if (m_held && m_held->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_held;
    }

    Held* m_held = nullptr;
};

// Hands out copies of one text to the rows a single thread makes. The holders are counted a batch at
// a time, so look-up threads that hand out the same folder do not take the count's cache line from
// each other for every row; what is left of a batch is given back when the supply changes or ends.
class SharedTextSupply
{
public:
    SharedTextSupply() = default;
    SharedTextSupply(const SharedTextSupply&) = delete;
    SharedTextSupply& operator=(const SharedTextSupply&) = delete;
    ~SharedTextSupply() { giveBackSpare(); }

    void reset(SharedText text)
    {
        giveBackSpare();
        m_text = std::move(text);
    }
    const std::string& str() const { return m_text.str(); }
    SharedText take()
    {
        SharedText copy;
        if (m_text.m_held == nullptr)
            return copy;
        if (m_spare == 0) {
            m_text.m_held->holders.fetch_add(kBatch, std::memory_order_relaxed);
            m_spare = kBatch;
        }
        --m_spare;
        copy.m_held = m_text.m_held; // one of the holders counted ahead
        return copy;
    }

private:
    static constexpr std::uint32_t kBatch = 256;
    void giveBackSpare()
    {
        // The supply's own copy still holds the text, so the count cannot reach 0 here.
        if (m_spare != 0)
            m_text.m_held->holders.fetch_sub(m_spare, std::memory_order_relaxed);
        m_spare = 0;
    }

    SharedText m_text;
    std::uint32_t m_spare = 0;
};

} // namespace twinfold
