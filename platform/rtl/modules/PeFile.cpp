// The parts of a PE file read here: the DOS header's pointer to the PE header, the COFF header
// (machine, section count, optional header size, characteristics), the optional header's magic and
// header size, and each section's raw data range; for the imports the optional header's data
// directory count and import directory, each section's address, and the import descriptors' name
// and address table fields.
#include "PeFile.hpp"

#include "ByteReader.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const std::uint16_t MachineI386 = 0x014C;
const std::uint16_t MachineAmd64 = 0x8664;
const std::uint16_t MagicPe32 = 0x010B;
const std::uint16_t MagicPe32Plus = 0x020B;
const std::uint16_t CharacteristicDll = 0x2000;
const std::size_t SectionHeaderSize = 40;
const std::size_t ImportDescriptorSize = 20;

// More than any module imports from, and longer than any file name: such a file is refused rather
// than read without bound.
const std::size_t MaxImports = 1024;
const std::size_t MaxImportName = 260;

struct PeSection
{
    std::uint32_t Address;
    std::uint32_t RawSize;
    std::uint32_t RawAt;
};

String Hex4(std::uint16_t v)
{
    const char16_t* digits = u"0123456789ABCDEF";
    String s = u"0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[v >> shift & 0xF];
    return s;
}

// "32-bit" or "64-bit" for the two x86 machines, else empty.
String Bitness(std::uint16_t machine)
{
    return machine == MachineI386 ? u"32-bit" : machine == MachineAmd64 ? u"64-bit" : u"";
}

} // namespace

void CheckPeModule(std::uint64_t size, const TPeRead& read, std::uint16_t machine)
{
    // The DOS header, the PE header and the optional header's fields up to SizeOfHeaders.
    std::uint8_t dos[0x40];
    const std::size_t dosSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof dos));
    if (dosSize)
        read(0, dosSize, dos);
    TByteReader in(dos, dosSize, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    if (in.U16(u"DOS signature") != 0x5A4D) // "MZ"
        in.FailAt(0, u"no DOS signature");
    in.Seek(0x3C, u"PE header offset");
    const std::uint32_t peAt = in.U32(u"PE header offset");
    // Signature, COFF header (20 bytes) and the optional header up to SizeOfHeaders (64 bytes).
    const std::size_t peSize = 4 + 20 + 64;
    if (peAt > size || size - peAt < peSize)
        in.FailAt(0x3C, u"PE header lies outside the file");
    std::uint8_t pe[peSize];
    read(peAt, peSize, pe);
    TByteReader header(pe, peSize, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    const auto at = [&](std::size_t offset) { return static_cast<std::size_t>(peAt) + offset; };
    if (header.U32(u"PE signature") != 0x00004550) // "PE\0\0"
        in.FailAt(at(0), u"no PE signature");
    const std::uint16_t fileMachine = header.U16(u"machine");
    const std::uint16_t sections = header.U16(u"section count");
    header.Seek(4 + 16, u"optional header size");
    const std::uint16_t optionalSize = header.U16(u"optional header size");
    const std::uint16_t characteristics = header.U16(u"characteristics");
    const std::uint16_t magic = header.U16(u"optional header magic");
    header.Seek(4 + 20 + 60, u"headers size");
    const std::uint32_t headersSize = header.U32(u"headers size");

    // The optional header's kind must be the machine's: PE32 for x86, PE32+ for x86-64.
    const bool known = fileMachine == MachineI386 || fileMachine == MachineAmd64;
    if (known && magic != (fileMachine == MachineI386 ? MagicPe32 : MagicPe32Plus))
        in.FailAt(at(24),
                  u"optional header magic " + Hex4(magic) + u" does not match machine " + Hex4(fileMachine));
    if (magic != MagicPe32 && magic != MagicPe32Plus)
        in.FailAt(at(24), u"unknown optional header magic " + Hex4(magic));
    if (machine != 0 && fileMachine != machine) {
        const String host = Bitness(machine).empty() ? u"machine " + Hex4(machine) + u" modules"
                                                     : Bitness(machine) + u" modules";
        if (known)
            in.FailAt(at(4), u"a " + Bitness(fileMachine) + u" Windows module; this host loads " + host);
        in.FailAt(at(4), u"a Windows module for machine " + Hex4(fileMachine) + u"; this host loads " + host);
    }
    if (!(characteristics & CharacteristicDll))
        in.FailAt(at(22), u"not a DLL");
    if (optionalSize < (magic == MagicPe32 ? 96 : 112))
        in.FailAt(at(20), u"optional header too small");
    if (headersSize > size)
        in.FailAt(at(24 + 60), u"headers lie outside the file");

    // The section table, then each section's raw data: inside the file.
    const std::uint64_t tableAt = std::uint64_t{peAt} + 24 + optionalSize;
    if (tableAt > size || sections > (size - tableAt) / SectionHeaderSize)
        in.FailAt(at(6), u"section table lies outside the file");
    const std::size_t tableSize = std::size_t{sections} * SectionHeaderSize;
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[tableSize ? tableSize : 1]);
    if (tableSize)
        read(tableAt, tableSize, table.get());
    TByteReader entries(table.get(), tableSize, u"Invalid Windows module file",
                        &TByteReader::RaiseAs<EPackageError>);
    for (std::size_t i = 0; i < sections; ++i) {
        entries.Seek(i * SectionHeaderSize + 16, u"section raw data size");
        const std::uint32_t rawSize = entries.U32(u"section raw data size");
        const std::uint32_t rawAt = entries.U32(u"section raw data offset");
        if (rawSize != 0 && (rawAt > size || rawSize > size - rawAt))
            in.FailAt(static_cast<std::size_t>(tableAt) + i * SectionHeaderSize + 16,
                      u"section data lies outside the file");
    }
}

namespace {

// Where the loader finds an address relative to the image: in the raw data of the first section
// that holds it. `room` is what follows it there.
bool FileOffsetOf(const std::vector<PeSection>& sections, std::uint32_t rva, std::uint64_t& offset,
                  std::uint64_t& room)
{
    for (const PeSection& s : sections)
        if (rva >= s.Address && rva - s.Address < s.RawSize) {
            offset = std::uint64_t{s.RawAt} + (rva - s.Address);
            room = s.RawSize - (rva - s.Address);
            return true;
        }
    return false;
}

} // namespace

std::vector<std::string> ReadPeImports(std::uint64_t size, const TPeRead& read)
{
    std::uint8_t dos[0x40];
    const std::size_t dosSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof dos));
    if (dosSize)
        read(0, dosSize, dos);
    TByteReader in(dos, dosSize, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    if (in.U16(u"DOS signature") != 0x5A4D)
        in.FailAt(0, u"no DOS signature");
    in.Seek(0x3C, u"PE header offset");
    const std::uint32_t peAt = in.U32(u"PE header offset");
    const auto at = [&](std::size_t offset) { return static_cast<std::size_t>(peAt) + offset; };
    // Signature, COFF header and the optional header up to the import directory of PE32+, the larger.
    const std::size_t peSize = 4 + 20 + 112 + 16;
    if (peAt > size || size - peAt < 4 + 20 + 2)
        in.FailAt(0x3C, u"PE header lies outside the file");
    std::uint8_t pe[peSize] = {};
    const std::size_t peRead = static_cast<std::size_t>(std::min<std::uint64_t>(size - peAt, peSize));
    read(peAt, peRead, pe);
    TByteReader header(pe, peRead, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    if (header.U32(u"PE signature") != 0x00004550)
        in.FailAt(at(0), u"no PE signature");
    header.Seek(4 + 2, u"section count");
    const std::uint16_t sectionCount = header.U16(u"section count");
    header.Seek(4 + 16, u"optional header size");
    const std::uint16_t optionalSize = header.U16(u"optional header size");
    header.Seek(4 + 20, u"optional header magic");
    const std::uint16_t magic = header.U16(u"optional header magic");
    if (magic != MagicPe32 && magic != MagicPe32Plus)
        in.FailAt(at(24), u"unknown optional header magic " + Hex4(magic));
    // The data directories follow their count; the import directory is the second.
    const std::size_t countAt = magic == MagicPe32 ? 92 : 108;
    if (optionalSize < countAt + 4 + 16)
        return {};
    header.Seek(4 + 20 + countAt, u"data directory count");
    if (header.U32(u"data directory count") < 2)
        return {};
    header.Seek(4 + 20 + countAt + 4 + 8, u"import directory");
    const std::uint32_t importRva = header.U32(u"import directory address");
    if (importRva == 0)
        return {};

    const std::uint64_t tableAt = std::uint64_t{peAt} + 24 + optionalSize;
    if (tableAt > size || sectionCount > (size - tableAt) / SectionHeaderSize)
        in.FailAt(at(6), u"section table lies outside the file");
    const std::size_t tableSize = std::size_t{sectionCount} * SectionHeaderSize;
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[tableSize ? tableSize : 1]);
    if (tableSize)
        read(tableAt, tableSize, table.get());
    TByteReader entries(table.get(), tableSize, u"Invalid Windows module file",
                        &TByteReader::RaiseAs<EPackageError>);
    std::vector<PeSection> sections(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        entries.Seek(i * SectionHeaderSize + 12, u"section address");
        PeSection& s = sections[i];
        s.Address = entries.U32(u"section address");
        s.RawSize = entries.U32(u"section raw data size");
        s.RawAt = entries.U32(u"section raw data offset");
        if (s.RawSize != 0 && (s.RawAt > size || s.RawSize > size - s.RawAt))
            in.FailAt(static_cast<std::size_t>(tableAt) + i * SectionHeaderSize + 16,
                      u"section data lies outside the file");
    }

    std::uint64_t descriptorAt = 0, room = 0;
    if (!FileOffsetOf(sections, importRva, descriptorAt, room))
        in.FailAt(at(24 + countAt + 4 + 8), u"import directory lies outside the sections");
    std::vector<std::string> names;
    for (;; descriptorAt += ImportDescriptorSize, room -= ImportDescriptorSize) {
        if (room < ImportDescriptorSize)
            in.FailAt(static_cast<std::size_t>(descriptorAt), u"import descriptor runs past its section");
        std::uint8_t bytes[ImportDescriptorSize];
        read(descriptorAt, ImportDescriptorSize, bytes);
        TByteReader descriptor(bytes, ImportDescriptorSize, u"Invalid Windows module file",
                               &TByteReader::RaiseAs<EPackageError>);
        descriptor.Seek(12, u"import name");
        const std::uint32_t nameRva = descriptor.U32(u"import name");
        const std::uint32_t thunks = descriptor.U32(u"import address table");
        if (nameRva == 0 || thunks == 0)
            break;
        if (names.size() == MaxImports)
            in.FailAt(static_cast<std::size_t>(descriptorAt),
                      u"more than " + IntToStr(static_cast<int>(MaxImports)) + u" imported modules");
        std::uint64_t nameAt = 0, nameRoom = 0;
        if (!FileOffsetOf(sections, nameRva, nameAt, nameRoom))
            in.FailAt(static_cast<std::size_t>(descriptorAt) + 12, u"import name lies outside the sections");
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(nameRoom, MaxImportName + 1));
        char text[MaxImportName + 1];
        read(nameAt, count, reinterpret_cast<std::uint8_t*>(text));
        const void* end = std::memchr(text, 0, count);
        if (!end)
            in.FailAt(static_cast<std::size_t>(descriptorAt) + 12,
                      count > MaxImportName ? u"import name too long" : u"import name runs past its section");
        names.emplace_back(text, static_cast<const char*>(end) - text);
    }
    return names;
}
