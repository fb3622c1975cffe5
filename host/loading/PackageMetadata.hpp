// Readers of a package's metadata resources. The bytes come from a module file, so every reader
// checks each count and length against what is there and raises EPackageError on bad data.
#pragma once

#include "SysUtils.hpp"

#include <array>
#include <cstdint>
#include <vector>

struct TPackageInfoData
{
    struct Unit
    {
        std::uint8_t Flags = 0;
        std::uint8_t Hash = 0;
        String Name;
    };
    std::uint32_t Flags = 0;
    std::vector<Unit> Requires; // Flags unused
    std::vector<Unit> Contains;
    Unit Package;

    bool IsPackage() const { return (Flags >> 30 & 3) == 1; }
    bool NeverBuild() const { return Flags & 1; }
    bool DesignOnly() const { return Flags & 2; }
    bool RunOnly() const { return Flags & 4; }
    bool IgnoreDuplicates() const { return Flags & 8; }
    unsigned Producer() const { return Flags >> 26 & 3; }
};

struct TPackageOptionsData
{
    std::uint32_t Version = 0;
    std::uint32_t Options = 0;
    String Description;
};

struct TVersionInfoData
{
    std::array<std::uint16_t, 4> FileVersion{};
    std::array<std::uint16_t, 4> ProductVersion{};
    std::uint32_t FlagsMask = 0, Flags = 0, OS = 0, FileType = 0, FileSubtype = 0;
    std::uint64_t Date = 0;
    struct StringTable
    {
        String Key;
        std::vector<std::pair<String, String>> Strings;
    };
    std::vector<StringTable> StringTables;
    std::vector<std::uint32_t> Translations; // language | code page << 16
};

// The one-byte name hash of the package information.
std::uint8_t PackageNameHash(const String& name);

TPackageInfoData ParsePackageInfo(const std::uint8_t* data, std::size_t size);
String ParseDescription(const std::uint8_t* data, std::size_t size);
TPackageOptionsData ParsePackageOptions(const std::uint8_t* data, std::size_t size);
std::uint16_t ParsePlatformTargets(const std::uint8_t* data, std::size_t size);
TVersionInfoData ParseVersionInfo(const std::uint8_t* data, std::size_t size);

String VersionText(const std::array<std::uint16_t, 4>& v);
