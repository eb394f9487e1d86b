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

} // namespace twinfold
