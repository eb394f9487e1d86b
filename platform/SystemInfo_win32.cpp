#include "platform/SystemInfo.h"

#include <algorithm>
#include <thread>
#include <windows.h>

namespace twinfold::platform {

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

// RtlGetVersion tells the version as it is; GetVersionExW would tell a program without a manifest
// that it runs on Windows 8.
bool realVersion(OSVERSIONINFOW& version)
{
    // RtlGetVersion tells from the size which form of the structure it was given, so this must
    // come before the call.
    version.dwOSVersionInfoSize = sizeof version;
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr)
        return false;
    const auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    return rtlGetVersion != nullptr && rtlGetVersion(&version) == 0;
}

const char* machineName()
{
    // The native call gives a 32-bit process on x64 Windows AMD64, where GetSystemInfo would give
    // it x86.
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
        return "x86_64";
    case PROCESSOR_ARCHITECTURE_ARM64:
        return "arm64";
    case PROCESSOR_ARCHITECTURE_INTEL:
        return "x86";
    default:
        return "unknown";
    }
}

} // namespace

std::string operatingSystemName()
{
    OSVERSIONINFOW version{};
    if (!realVersion(version))
        return "Windows";
    return "Windows " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + "." +
           std::to_string(version.dwBuildNumber) + " " + machineName();
}

unsigned usableProcessors()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace twinfold::platform
