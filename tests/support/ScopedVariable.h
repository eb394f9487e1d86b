#pragma once

#include "platform/Environment.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace twinfold::test {

// Sets one environment variable (std::nullopt: clears it) for the life of the object; its old value,
// or its absence, comes back at the end.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        put(value);
    }
    ~ScopedVariable() { put(m_old); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void put(const std::optional<std::string>& value) const
    {
        if (value)
            platform::setEnvironmentVariable(m_name, *value);
        else
            platform::removeEnvironmentVariable(m_name);
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace twinfold::test
