#include "platform/Environment.h"

#include "platform/WideText.h"

#include <cstdlib>
#include <windows.h>

// The C runtime keeps a copy of the environment of its own, which getenv reads; the system keeps the
// one that started programs inherit. Both are set.
namespace twinfold::platform {

void setEnvironmentVariable(const std::string& name, const std::string& value)
{
    const std::wstring wideName = toWide(name);
    const std::wstring wideValue = toWide(value);
    ::_wputenv_s(wideName.c_str(), wideValue.c_str());
    ::SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
}

void removeEnvironmentVariable(const std::string& name)
{
    const std::wstring wideName = toWide(name);
    // An empty value removes the variable from the runtime's copy.
    ::_wputenv_s(wideName.c_str(), L"");
    ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
}

} // namespace twinfold::platform
