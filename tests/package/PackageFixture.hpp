// Loads the real package module, as the IDE does, for the duration of a test.
#pragma once

#include "SysInit.hpp"

#include <string>

inline String BinPath(const char* file)
{
    return UTF8Decode(std::string(BPL_BIN) + "/" + file);
}

struct LoadedModule
{
    explicit LoadedModule(const String& path) : Handle(LoadModule(path)) {}
    ~LoadedModule()
    {
        if (Handle)
            UnloadModule(Handle);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    template <class F> F* Export(const char* name) const
    {
        return reinterpret_cast<F*>(GetModuleExport(Handle, name));
    }

    HINST Handle;
};
