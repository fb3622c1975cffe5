// The Windows loader: modules, exports and resources through the OS's own APIs.
#include "OsModules.hpp"

#include "PeFile.hpp"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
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

// A module file read in aligned blocks that are kept while the file is open. Each ReadFile is a
// round trip to the OS (under Wine to its server), and a check or the import walk asks for many small
// pieces that lie in the same few blocks: the headers, the section table, the import descriptors and
// their names.
class TModuleFileBlocks
{
public:
    TModuleFileBlocks(HANDLE file, std::uint64_t size) : FFile(file), FSize(size) {}

    void Read(std::uint64_t offset, std::size_t count, std::uint8_t* to)
    {
        if (count >= BlockSize) { // a whole section: read as it is, not kept
            ReadAt(offset, count, to);
            return;
        }
        while (count) {
            const TBlock& block = BlockAt(offset);
            const std::size_t from = static_cast<std::size_t>(offset - block.Offset);
            const std::size_t n = std::min(count, block.Bytes.size() - from);
            std::memcpy(to, block.Bytes.data() + from, n);
            to += n;
            offset += n;
            count -= n;
        }
    }

private:
    static constexpr std::size_t BlockSize = 64 * 1024;
    static constexpr std::size_t MaxBlocks = 8; // a bound on what one walk keeps, whatever it reads

    struct TBlock
    {
        std::uint64_t Offset = 0;
        std::vector<std::uint8_t> Bytes;
    };

    const TBlock& BlockAt(std::uint64_t offset)
    {
        const std::uint64_t start = offset / BlockSize * BlockSize;
        for (const TBlock& block : FBlocks)
            if (block.Offset == start)
                return block;
        if (start >= FSize)
            throw ReadFailed{}; // callers ask only for ranges inside the file
        TBlock& block =
            FBlocks.size() < MaxBlocks ? FBlocks.emplace_back() : FBlocks[FNextReused++ % MaxBlocks];
        block.Offset = start;
        block.Bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, FSize - start)));
        try {
            ReadAt(start, block.Bytes.size(), block.Bytes.data());
        } catch (const ReadFailed&) {
            block.Offset = ~std::uint64_t{0}; // not kept as if read
            throw;
        }
        return block;
    }

    void ReadAt(std::uint64_t offset, std::size_t count, std::uint8_t* to) const
    {
        while (count) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            DWORD n = 0;
            if (!::ReadFile(FFile, to, chunk, &n, &at) || n == 0)
                throw ReadFailed{};
            to += n;
            offset += n;
            count -= n;
        }
    }

    HANDLE FFile;
    std::uint64_t FSize;
    std::vector<TBlock> FBlocks;
    std::size_t FNextReused = 0;
};

// Reads the module file, before any mapping, with `use` (its headers, imports or resources); nothing
// for a file that cannot be opened (the loader says why).
void ReadModuleFile(const String& path,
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
    TModuleFileBlocks blocks(file, static_cast<std::uint64_t>(size.QuadPart));
    const TPeRead read = [&blocks](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
        blocks.Read(offset, count, to);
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
    ReadModuleFile(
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

// A module file read as data, never mapped: its resource section's bytes from the directory on.
struct TDataModule
{
    String Path;
    std::vector<std::uint8_t> Resources;
    std::uint32_t Address = 0; // of the directory, relative to the image
};

std::map<HINST, std::unique_ptr<TDataModule>>& DataModules()
{
    static std::map<HINST, std::unique_ptr<TDataModule>> modules;
    return modules;
}

TDataModule* FindDataModule(HINST module)
{
    const auto it = DataModules().find(module);
    return it == DataModules().end() ? nullptr : it->second.get();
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
    ReadModuleFile(path, [&](std::uint64_t size, const TPeRead& read) { names = ReadPeImports(size, read); });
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

HINST LoadDataModule(const String& path, bool asModule)
{
    // Read, not mapped: the loader would open the file, make a section of it and map a view, and
    // the resources are a few blocks of the file.
    auto module = std::make_unique<TDataModule>();
    module->Path = path;
    bool opened = false;
    ReadModuleFile(path, [&](std::uint64_t size, const TPeRead& read) {
        opened = true;
        // As data any machine will do, but nothing may lie outside the file.
        CheckPeModule(size, read, asModule ? ThisMachine() : 0);
        TPeResourceSection section;
        if (FindPeResourceSection(size, read, section)) {
            module->Resources.resize(section.Size);
            if (section.Size)
                read(section.Offset, section.Size, module->Resources.data());
            module->Address = section.Address;
        }
    });
    if (!opened)
        return 0;
    const auto handle = reinterpret_cast<HINST>(module.get());
    DataModules()[handle] = std::move(module);
    return handle;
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
    if (DataModules().erase(module))
        return;
    ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

String ModuleFileName(HINST module)
{
    if (const TDataModule* data = FindDataModule(module))
        return data->Path;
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
    if (FindDataModule(module))
        return nullptr; // its code is not there
    return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name.c_str()));
}

bool FindResourceData(HINST module, const TResId& type, const TResId& name, int language, TResourceBytes& out)
{
    if (const TDataModule* data = FindDataModule(module))
        return !data->Resources.empty() && FindInPeResources(data->Resources.data(), data->Resources.size(),
                                                             data->Address, type, name, language, out);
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
