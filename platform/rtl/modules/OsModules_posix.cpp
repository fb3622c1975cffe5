// The native loader: ELF modules through dlopen. An instance handle is the dlopen handle. A module's
// exports under decorated names and its resources come from tables that the build embeds:
// `bpl_export_table` (generated from the module's export list) and `bpl_resource_data`/`_size`
// (the compiled resource file). A module opened as data is read from its file and never run: its
// handle is the address of its record, its resources the file's resource section, the only part of
// the file read besides the section table.
#include "OsFileNames.hpp"
#include "OsModules.hpp"

#include "ElfFile.hpp"
#include "ResFile.hpp"
#include "WinApi.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

struct BplExport
{
    const char* Name;
    const void* Address;
};

// The bytes of a file name, as the command line or the OS gave them (see OsFileNames.hpp).
std::string Narrow(const String& s)
{
    return StringToOsBytes(s);
}

// The file that defines this address.
std::string FileOfAddress(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

std::string FileOfHandle(void* handle)
{
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return std::string();
    return map->l_name;
}

// dlsym also searches a module's dependencies; only a symbol of the module itself counts: the
// object that defines the address is the handle's own (compared by their link maps, no names made).
void* OwnSymbol(HINST module, const char* name)
{
    void* handle = reinterpret_cast<void*>(module);
    void* sym = dlsym(handle, name);
    if (!sym)
        return nullptr;
    link_map* own = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || !own)
        return nullptr;
    Dl_info info{};
    link_map* definer = nullptr;
    if (!dladdr1(sym, &info, reinterpret_cast<void**>(&definer), RTLD_DL_LINKMAP) || !definer)
        return nullptr;
    return definer == own ? sym : nullptr;
}

// A loaded module's own tables, looked up once while it is loaded: the host asks a module for
// exports and resources many times, and each lookup of a symbol of its own costs a dlsym and a
// dladdr. Forgotten when the module is unloaded through this layer, so a later module at the same
// handle is looked up afresh.
struct ModuleTables
{
    const BplExport* Exports;
    const std::uint8_t* ResourceData;
    const std::uint64_t* ResourceSize;
    std::unique_ptr<TResImageIndex> Resources; // read at the first lookup
};

std::map<HINST, ModuleTables>& TablesCache()
{
    static std::map<HINST, ModuleTables> tables;
    return tables;
}

ModuleTables& TablesOf(HINST module)
{
    auto& cache = TablesCache();
    auto it = cache.find(module);
    if (it == cache.end())
        it = cache
                 .emplace(
                     module,
                     ModuleTables{static_cast<const BplExport*>(OwnSymbol(module, "bpl_export_table")),
                                  static_cast<const std::uint8_t*>(OwnSymbol(module, "bpl_resource_data")),
                                  static_cast<const std::uint64_t*>(OwnSymbol(module, "bpl_resource_size")),
                                  nullptr})
                 .first;
    return it->second;
}

// A module file read as data: its resource section's bytes.
struct DataModule
{
    String Path;
    std::unique_ptr<std::uint8_t[]> Bytes; // the resource section alone
    TElfSpan Resources;
    std::unique_ptr<TResImageIndex> Index; // read at the first lookup
};

std::map<HINST, std::unique_ptr<DataModule>>& DataModules()
{
    static std::map<HINST, std::unique_ptr<DataModule>> modules;
    return modules;
}

DataModule* FindDataModule(HINST module)
{
    const auto it = DataModules().find(module);
    return it == DataModules().end() ? nullptr : it->second.get();
}

// The class and machine of this process's loader: those of the run-time library's own image, whose
// ELF header the loader maps at its base.
TElfMachine ThisMachine()
{
    static const TElfMachine machine = [] {
        Dl_info info{};
        TElfMachine m;
        if (dladdr(reinterpret_cast<const void*>(&ThisMachine), &info) && info.dli_fbase) {
            const auto* header = static_cast<const std::uint8_t*>(info.dli_fbase);
            m.Class = header[4];
            m.Machine = static_cast<std::uint16_t>(header[18] | header[19] << 8);
        }
        return m;
    }();
    return machine;
}

struct ReadFailed
{};

// A module file opened for reading its headers: only the parts asked for are read, each at its
// offset.
struct ModuleFile
{
    explicit ModuleFile(const String& path) : Fd(::open(Narrow(path).c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st
        {};
        if (Fd < 0 || ::fstat(Fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
            return;
        Size = static_cast<std::uint64_t>(st.st_size);
        Regular = true;
        if (Size > MaxSize)
            throw EPackageError(path + u": the module file is larger than 1 GiB");
    }
    ~ModuleFile()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    bool Opened() const { return Regular; }
    void Check() const { CheckElfModule(Size, Read, ThisMachine()); }

    // Larger than any module: refused before anything is read.
    static constexpr std::uint64_t MaxSize = std::uint64_t{1} << 30;
    int Fd;
    std::uint64_t Size = 0;
    bool Regular = false;
    const TElfRead Read = [fd = Fd](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
        while (count) {
            const ssize_t n = ::pread(fd, to, count, static_cast<off_t>(offset));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                throw ReadFailed{};
            }
            to += n;
            offset += static_cast<std::uint64_t>(n);
            count -= static_cast<std::size_t>(n);
        }
    };
};

bool IsRegularFile(const std::string& path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders that the loader searches, in its order, for a module that a module file names by a
// bare name, as far as they hold the modules: the module's run path, with $ORIGIN its own folder,
// and LD_LIBRARY_PATH (before a DT_RUNPATH, after a DT_RPATH). What follows them (the loader's cache
// and the system's folders) holds the system's libraries. A folder with another substitution
// ($LIB, $PLATFORM) is left out: the loader's value of it is not known here.
std::vector<std::string> SearchFolders(const TElfDependencies& read, const std::string& origin)
{
    std::vector<std::string> runPath;
    for (const std::string& written : read.SearchPath) {
        std::string folder;
        bool unknown = false;
        for (std::size_t at = 0; at < written.size();) {
            // "$ORIGIN" ends where a name would: "$ORIGINS" is another (unknown) substitution.
            const bool bare =
                written.compare(at, 7, "$ORIGIN") == 0 &&
                (at + 7 == written.size() ||
                 !(std::isalnum(static_cast<unsigned char>(written[at + 7])) || written[at + 7] == '_'));
            const std::size_t length = written.compare(at, 9, "${ORIGIN}") == 0 ? 9 : bare ? 7 : 0;
            if (length) {
                folder += origin;
                at += length;
            } else {
                unknown = unknown || written[at] == '$';
                folder += written[at++];
            }
        }
        if (!folder.empty() && !unknown)
            runPath.push_back(folder);
    }
    std::vector<std::string> libraryPath;
    if (const char* value = std::getenv("LD_LIBRARY_PATH"))
        for (const char* p = value; *p;) {
            const std::size_t n = std::strcspn(p, ":;");
            if (n)
                libraryPath.emplace_back(p, n);
            p += n + (p[n] ? 1 : 0);
        }
    std::vector<std::string> folders = read.IsRunPath ? libraryPath : runPath;
    const std::vector<std::string>& then = read.IsRunPath ? runPath : libraryPath;
    folders.insert(folders.end(), then.begin(), then.end());
    return folders;
}

} // namespace

namespace os {

void CheckModuleFile(const String& path)
{
    ModuleFile file(path);
    if (!file.Opened())
        return; // the loader says why it cannot open it
    try {
        file.Check();
    } catch (const ReadFailed&) {
        throw EPackageError(u"Cannot read module " + path);
    } catch (const EPackageError& e) {
        throw EPackageError(path + u": " + e.Message);
    }
}

std::vector<TNamedDependency> ModuleDependencies(const String& path)
{
    ModuleFile file(path);
    if (!file.Opened())
        return {};
    TElfDependencies read;
    try {
        read = ReadElfDependencies(file.Size, file.Read);
    } catch (const ReadFailed&) {
        throw EPackageError(u"Cannot read module " + path);
    } catch (const EPackageError& e) {
        throw EPackageError(path + u": " + e.Message);
    }
    const std::string bytes = Narrow(path);
    const std::size_t slash = bytes.rfind('/');
    const std::vector<std::string> folders = SearchFolders(
        read, slash == std::string::npos ? std::string(".") : bytes.substr(0, slash ? slash : 1));
    std::vector<TNamedDependency> out;
    for (const std::string& name : read.Needed) {
        TNamedDependency d{OsBytesToString(name), String()};
        if (name.find('/') != std::string::npos) {
            // A name with a folder is the file itself, found from the current folder when relative.
            if (IsRegularFile(name))
                d.File = d.Name;
        } else
            for (const std::string& folder : folders)
                if (IsRegularFile(folder + "/" + name)) {
                    d.File = OsBytesToString(folder + "/" + name);
                    break;
                }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<String> LoadedModuleNames()
{
    std::vector<String> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const char* path = info->dlpi_name;
            if (path && *path) {
                const char* slash = std::strrchr(path, '/');
                static_cast<std::vector<String>*>(data)->push_back(OsBytesToString(slash ? slash + 1 : path));
            }
            return 0;
        },
        &names);
    return names;
}

bool SameModuleName(const String& a, const String& b)
{
    return a == b;
}

HINST LoadModule(const String& path)
{
    void* h = dlopen(Narrow(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!h) {
        const char* err = dlerror();
        throw EPackageError(u"Cannot load module " + path + u": " + UTF8Decode(err ? err : "unknown error"));
    }
    return reinterpret_cast<HINST>(h);
}

HINST AcquireLoadedModule(const String& fileName)
{
    // The loader's own list of loaded objects is searched for a file of that name: asked for a bare
    // name, dlopen would also search the library path and open each candidate file. The object
    // found is acquired under its full name, which the loader matches in its list alone.
    struct Search
    {
        std::string Name;
        std::string Path;
    } search{Narrow(fileName), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            if (!path || !*path)
                return 0; // the program itself
            const char* slash = std::strrchr(path, '/');
            if (std::strcmp(slash ? slash + 1 : path, s.Name.c_str()) != 0)
                return 0;
            s.Path = path;
            return 1;
        },
        &search);
    if (search.Path.empty())
        return 0;
    return reinterpret_cast<HINST>(dlopen(search.Path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD));
}

HINST LoadDataModule(const String& path, bool asModule)
{
    ModuleFile file(path);
    if (!file.Opened())
        return 0;
    auto module = std::make_unique<DataModule>();
    module->Path = path;
    try {
        if (asModule)
            file.Check();
        // Read, never mapped: the section finder's own checks suffice, and any ELF class will do.
        TElfSpan section;
        if (FindElfSection(file.Size, file.Read, ElfResourceSection, section) && section.Size) {
            module->Bytes.reset(new std::uint8_t[section.Size]);
            file.Read(section.Offset, section.Size, module->Bytes.get());
            module->Resources = {0, section.Size};
        } // else a module without resources
    } catch (const ReadFailed&) {
        if (asModule)
            throw EPackageError(u"Cannot read module " + path); // as CheckModuleFile says it
        return 0;
    } catch (const EPackageError& e) {
        throw EPackageError(path + u": " + e.Message);
    }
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
    return reinterpret_cast<HINST>(dlopen(Narrow(path).c_str(), RTLD_NOW | RTLD_LOCAL));
}

void UnloadModule(HINST module)
{
    TablesCache().erase(module);
    if (DataModules().erase(module))
        return;
    dlclose(reinterpret_cast<void*>(module));
}

String ModuleFileName(HINST module)
{
    if (!module) {
        // The program's file does not change while it runs: read once.
        static const String program = [] {
            char buf[4096];
            const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
            return n > 0 ? UTF8Decode(std::string(buf, static_cast<std::size_t>(n))) : String();
        }();
        return program;
    }
    if (const DataModule* data = FindDataModule(module))
        return data->Path;
    return UTF8Decode(FileOfHandle(reinterpret_cast<void*>(module)));
}

HINST ModuleOfAddress(const void* address)
{
    const std::string file = FileOfAddress(address);
    if (file.empty())
        return 0;
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return 0;
    dlclose(h); // the module stays loaded: NOLOAD only added a reference
    return reinterpret_cast<HINST>(h);
}

// A module exports what its table lists: the decorated names, as the Windows export directory does.
void* FindExport(HINST module, const std::string& name)
{
    if (const BplExport* table = TablesOf(module).Exports)
        for (; table->Name; ++table)
            if (name == table->Name)
                return const_cast<void*>(table->Address);
    return nullptr;
}

bool FindResourceData(HINST module, const TResId& type, const TResId& name, int language, TResourceBytes& out)
{
    if (DataModule* file = FindDataModule(module)) {
        if (!file->Resources.Size)
            return false;
        if (!file->Index)
            file->Index = std::make_unique<TResImageIndex>(file->Bytes.get() + file->Resources.Offset,
                                                           file->Resources.Size);
        return file->Index->Find(type, name, language, out);
    }
    ModuleTables& tables = TablesOf(module);
    if (!tables.ResourceData || !tables.ResourceSize)
        return false;
    if (!tables.Resources)
        tables.Resources = std::make_unique<TResImageIndex>(tables.ResourceData,
                                                            static_cast<std::size_t>(*tables.ResourceSize));
    return tables.Resources->Find(type, name, language, out);
}

bool FileExistsOs(const String& path)
{
    struct stat st
    {};
    // A NUL would end the name early, and a lone surrogate that stands for no byte has no bytes:
    // such a name names no file.
    if (path.empty() || path.find(u'\0') != String::npos)
        return false;
    std::string bytes;
    try {
        bytes = Narrow(path);
    } catch (const EConvertError&) {
        return false;
    }
    return ::stat(bytes.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<String> ResourceModuleExtensions()
{
    // "en_US.UTF-8" gives ENU, then EN: the language and the first letter of the region.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* v : vars)
        if (const char* value = std::getenv(v); value && *value) {
            locale = value;
            break;
        }
    if (locale.size() < 2 || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        locale = "en_US";
    String lang = UpperCase(UTF8Decode(locale.substr(0, 2)));
    std::vector<String> exts;
    if (locale.size() >= 4 && locale[2] == '_')
        exts.push_back(lang + UpperCase(UTF8Decode(locale.substr(3, 1))));
    exts.push_back(lang);
    return exts;
}

} // namespace os

BOOL FreeLibrary(HMODULE module)
{
    TablesCache().erase(reinterpret_cast<HINST>(module));
    return dlclose(module) == 0;
}
