// The Windows loader: modules, exports and resources through the OS's own APIs.
#include "OsModules.hpp"

#include "PeFile.hpp"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <vector>

namespace {
std::wstring Wide(const String& s)
{
    return std::wstring(s.begin(), s.end());
}
String FromWide(const wchar_t* s, std::size_t n)
{
    return String(s, s + n);
}

// A resource identifier as FindResourceEx takes it; the string must outlive the call.
LPCWSTR ResArg(const TResId& id, std::wstring& storage)
{
    if (id.IsInt())
        return MAKEINTRESOURCEW(id.Id);
    storage = Wide(id.Name);
    return storage.c_str();
}

// The COFF machine of this process: the run-time library's own image headers, mapped at its base.
std::uint16_t ThisMachine()
{
    static const std::uint16_t machine = [] {
        MEMORY_BASIC_INFORMATION info{};
        if (!::VirtualQuery(reinterpret_cast<const void*>(&ThisMachine), &info, sizeof info))
            return std::uint16_t{0};
        const auto* base = static_cast<const std::uint8_t*>(info.AllocationBase);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        return static_cast<std::uint16_t>(nt->FileHeader.Machine);
    }();
    return machine;
}

struct ReadFailed
{};

// Reads the module file's headers, before any mapping, with `use`; nothing for a file that cannot be
// opened (the loader says why).
void ReadModuleHeaders(const String& path,
                       const std::function<void(std::uint64_t size, const TPeRead& read)>& use)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return; // the loader says why it cannot open it
    struct CloseFile
    {
        HANDLE File;
        ~CloseFile() { ::CloseHandle(File); }
    } closeFile{file};
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0)
        return;
    const TPeRead read = [file](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
        while (count) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            DWORD n = 0;
            if (!::ReadFile(file, to, chunk, &n, &at) || n == 0)
                throw ReadFailed{};
            to += n;
            offset += n;
            count -= n;
        }
    };
    try {
        use(static_cast<std::uint64_t>(size.QuadPart), read);
    } catch (const ReadFailed&) {
        throw EPackageError(u"Cannot read module " + path);
    } catch (const EPackageError& e) {
        throw EPackageError(path + u": " + e.Message);
    }
}

// Checks the module file's headers by reading them, before any mapping; `machine` 0 takes any.
void CheckFile(const String& path, std::uint16_t machine)
{
    ReadModuleHeaders(
        path, [machine](std::uint64_t size, const TPeRead& read) { CheckPeModule(size, read, machine); });
}

// The file names of the process's modules; each is a module's handle and its name.
template <class Use> void ForEachLoadedModule(const Use& use)
{
    std::vector<HMODULE> modules(64);
    for (;;) {
        DWORD needed = 0;
        const auto bytes = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
        if (!::EnumProcessModules(::GetCurrentProcess(), modules.data(), bytes, &needed))
            return;
        if (needed <= bytes) {
            modules.resize(needed / sizeof(HMODULE));
            break;
        }
        modules.resize(needed / sizeof(HMODULE) + 16); // more were loaded meanwhile
    }
    for (HMODULE module : modules) {
        wchar_t path[MAX_PATH * 2];
        const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH * 2);
        if (n == 0 || n >= MAX_PATH * 2)
            continue;
        const wchar_t* base = path + n;
        while (base > path && base[-1] != L'\\' && base[-1] != L'/')
            --base;
        if (use(module, base))
            return;
    }
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR param)
{
    *reinterpret_cast<int*>(param) = lang;
    return FALSE;
}
} // namespace

namespace os {

void CheckModuleFile(const String& path)
{
    CheckFile(path, ThisMachine());
}

HINST LoadModule(const String& path)
{
    HMODULE h = ::LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!h)
        throw EPackageError(u"Cannot load module " + path + u" (error " + IntToStr(::GetLastError()) + u")");
    return reinterpret_cast<HINST>(h);
}

HINST AcquireLoadedModule(const String& fileName)
{
    // The process's modules are compared by their file names, case aside, as the loader compares
    // them. GetModuleHandleEx by name would answer too, but for a module that is not loaded it
    // searches the DLL search path first, which costs more than loading a package takes.
    const std::wstring wanted = Wide(fileName);
    HMODULE found = nullptr;
    ForEachLoadedModule([&](HMODULE candidate, const wchar_t* name) {
        if (::CompareStringOrdinal(name, -1, wanted.c_str(), -1, TRUE) != CSTR_EQUAL)
            return false;
        // The module's own address counts a reference, as LoadLibrary does, without a search.
        return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                    reinterpret_cast<LPCWSTR>(candidate), &found) != FALSE;
    });
    return reinterpret_cast<HINST>(found);
}

std::vector<TNamedDependency> ModuleDependencies(const String& path)
{
    std::vector<std::string> names;
    ReadModuleHeaders(path,
                      [&](std::uint64_t size, const TPeRead& read) { names = ReadPeImports(size, read); });
    // A module loaded by path with the altered search order has its imports looked for in its own
    // folder first, then in the system's folders, the current folder and PATH (asked of the loader:
    // the program's own folder is not among them). Only the first holds modules; the system's
    // libraries are found in the others.
    const String folder = path.substr(0, path.find_last_of(u"\\/") + 1);
    std::vector<TNamedDependency> out;
    for (const std::string& name : names) {
        TNamedDependency d{String(name.begin(), name.end()), String()}; // import names are ASCII
        if (FileExistsOs(folder + d.Name))
            d.File = folder + d.Name;
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<String> LoadedModuleNames()
{
    std::vector<String> names;
    ForEachLoadedModule([&](HMODULE, const wchar_t* name) {
        names.push_back(FromWide(name, std::wcslen(name)));
        return false;
    });
    return names;
}

bool SameModuleName(const String& a, const String& b)
{
    return ::CompareStringOrdinal(Wide(a).c_str(), -1, Wide(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

HINST LoadDataModule(const String& path)
{
    CheckFile(path, 0); // mapped as data: any machine, but nothing outside the file
    return reinterpret_cast<HINST>(::LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

HINST LoadResourceLibrary(const String& path)
{
    try {
        CheckModuleFile(path);
    } catch (const EPackageError&) {
        return 0; // a damaged satellite is no satellite
    }
    // Mapped as an image without running its code, so that it stays findable by name while loaded.
    return reinterpret_cast<HINST>(
        ::LoadLibraryExW(Wide(path).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
}

void UnloadModule(HINST module)
{
    ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

String ModuleFileName(HINST module)
{
    wchar_t buf[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameW(reinterpret_cast<HMODULE>(module), buf, MAX_PATH * 2);
    return FromWide(buf, n);
}

HINST ModuleOfAddress(const void* address)
{
    MEMORY_BASIC_INFORMATION info{};
    if (!::VirtualQuery(address, &info, sizeof info))
        return 0;
    return reinterpret_cast<HINST>(info.AllocationBase);
}

void* FindExport(HINST module, const std::string& name)
{
    return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name.c_str()));
}

bool FindResourceData(HINST module, const TResId& type, const TResId& name, int language, TResourceBytes& out)
{
    auto h = reinterpret_cast<HMODULE>(module);
    std::wstring typeStorage, nameStorage;
    LPCWSTR typeArg = ResArg(type, typeStorage);
    LPCWSTR nameArg = ResArg(name, nameStorage);
    if (language < 0) {
        language = -1;
        ::EnumResourceLanguagesW(h, typeArg, nameArg, FirstLanguage, reinterpret_cast<LONG_PTR>(&language));
        if (language < 0)
            return false;
    }
    HRSRC res = ::FindResourceExW(h, typeArg, nameArg, static_cast<WORD>(language));
    if (!res)
        return false;
    HGLOBAL data = ::LoadResource(h, res);
    if (!data)
        return false;
    out.Data = static_cast<const std::uint8_t*>(::LockResource(data));
    out.Size = ::SizeofResource(h, res);
    return out.Data != nullptr;
}

bool FileExistsOs(const String& path)
{
    if (path.find(u'\0') != String::npos)
        return false;
    const DWORD attrs = ::GetFileAttributesW(Wide(path).c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<String> ResourceModuleExtensions()
{
    wchar_t abbrev[16] = {};
    const int n = ::GetLocaleInfoW(::GetUserDefaultUILanguage(), LOCALE_SABBREVLANGNAME, abbrev, 16);
    if (n <= 1)
        return {};
    const String full = UpperCase(FromWide(abbrev, static_cast<std::size_t>(n - 1)));
    std::vector<String> exts{full};
    if (full.size() > 2)
        exts.push_back(full.substr(0, 2));
    return exts;
}

} // namespace os
