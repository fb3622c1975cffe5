// The few kernel services that a package's start-up code uses.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "System.hpp"

#include <cstdint>

using BOOL = int;
using DWORD = std::uint32_t;
using LPVOID = void*;
using HINSTANCE = void*;
using HMODULE = void*;
#define WINAPI

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

RTL_API BOOL FreeLibrary(HMODULE module);
#endif
