// The parts of a PE file read here: the DOS header's pointer to the PE header, the COFF header
// (machine, section count, optional header size, characteristics), the optional header's magic and
// header size, and each section's raw data range; for the imports the optional header's data
// directory count and import directory, each section's address, and the import descriptors' name
// and address table fields.
#include "PeFile.hpp"

#include "ByteReader.hpp"
#include "Classes.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The machines Bitness can name and whose optional header magic is checked against them. A DLL for
// another machine still passes CheckPeModule when the caller gives 0 as `machine`.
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
// Counted without the terminating zero, so the buffer for a name is one byte larger: 260
// characters pass, 261 are refused.
const std::size_t MaxImportName = 260;

// Address is relative to the image, RawAt to the file. No virtual size is kept, so only addresses
// backed by bytes in the file can be resolved.
struct PeSection
{
    std::uint32_t Address;
    std::uint32_t RawSize;
    std::uint32_t RawAt;
};

// Takes four bits at a time from the top, so leading zeros stay: 0x014C gives the digits 0, 1, 4
// and C.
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

// Returns quietly for an acceptable DLL and raises EPackageError at the first check that fails.
// Each offset taken from the file is compared with `size` before it is used to read, and the code
// after a FailAt relies on FailAt not returning.
void CheckPeModule(std::uint64_t size, const TPeRead& read, std::uint16_t machine)
{
    // The DOS header, the PE header and the optional header's fields up to SizeOfHeaders.
    std::uint8_t dos[0x40];
    // A file shorter than 64 bytes gives a shorter reader, which keeps the uninitialised rest of
    // `dos` out of its range.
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
    // The first test must come first: the subtraction is unsigned and would wrap for an offset
    // beyond the end. With a size of 100 and the header at 64, 36 bytes remain of the 88 needed,
    // and the file is refused.
    if (peAt > size || size - peAt < peSize)
        in.FailAt(0x3C, u"PE header lies outside the file");
    std::uint8_t pe[peSize];
    read(peAt, peSize, pe);
    TByteReader header(pe, peSize, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    // `header` counts from the PE signature, while messages give positions in the file. Failures
    // found through `header` are therefore raised on `in` with the offset converted here; at(24)
    // is the optional header's magic, after the 4-byte signature and the 20-byte COFF header.
    const auto at = [&](std::size_t offset) { return static_cast<std::size_t>(peAt) + offset; };
    if (header.U32(u"PE signature") != 0x00004550) // "PE\0\0"
        in.FailAt(at(0), u"no PE signature");
    const std::uint16_t fileMachine = header.U16(u"machine");
    const std::uint16_t sections = header.U16(u"section count");
    // Skips the time stamp and symbol table fields, bytes 8 to 19. The two reads after the size
    // then fall on the characteristics at 22 and the magic at 24.
    header.Seek(4 + 16, u"optional header size");
    const std::uint16_t optionalSize = header.U16(u"optional header size");
    const std::uint16_t characteristics = header.U16(u"characteristics");
    const std::uint16_t magic = header.U16(u"optional header magic");
    // SizeOfHeaders is 60 bytes into the optional header in both PE32 and PE32+, so it can be read
    // before the magic has been checked.
    header.Seek(4 + 20 + 60, u"headers size");
    const std::uint32_t headersSize = header.U32(u"headers size");

    // The optional header's kind must be the machine's: PE32 for x86, PE32+ for x86-64.
    const bool known = fileMachine == MachineI386 || fileMachine == MachineAmd64;
    // Comes before the comparison with the host's machine, so a header that contradicts itself is
    // reported as such and not as a module for another host.
    if (known && magic != (fileMachine == MachineI386 ? MagicPe32 : MagicPe32Plus))
        in.FailAt(at(24),
                  u"optional header magic " + Hex4(magic) + u" does not match machine " + Hex4(fileMachine));
    if (magic != MagicPe32 && magic != MagicPe32Plus)
        in.FailAt(at(24), u"unknown optional header magic " + Hex4(magic));
    if (machine != 0 && fileMachine != machine) {
        // A host machine that Bitness cannot name is given by its number, so the message never has
        // a gap.
        const String host = Bitness(machine).empty() ? u"machine " + Hex4(machine) + u" modules"
                                                     : Bitness(machine) + u" modules";
        if (known)
            in.FailAt(at(4), u"a " + Bitness(fileMachine) + u" Windows module; this host loads " + host);
        in.FailAt(at(4), u"a Windows module for machine " + Hex4(fileMachine) + u"; this host loads " + host);
    }
    if (!(characteristics & CharacteristicDll))
        in.FailAt(at(22), u"not a DLL");
    // The fixed part of the optional header, up to the data directories, takes 96 bytes in PE32
    // and 112 in PE32+.
    if (optionalSize < (magic == MagicPe32 ? 96 : 112))
        in.FailAt(at(20), u"optional header too small");
    if (headersSize > size)
        in.FailAt(at(24 + 60), u"headers lie outside the file");

    // The section table, then each section's raw data: inside the file.
    const std::uint64_t tableAt = std::uint64_t{peAt} + 24 + optionalSize;
    // `tableAt` is 64 bits wide, so a large header offset cannot wrap the sum. The count is
    // compared by division: with 500 bytes left after `tableAt`, at most 12 headers of 40 bytes
    // fit.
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
        // A section without raw data, such as one for zero-initialised variables, occupies nothing
        // in the file, so its offset is not looked at. For the others the offset is tested before
        // it is subtracted, since the subtraction would wrap.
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
    // Testing the lower bound first keeps the unsigned difference from wrapping. For a section at
    // address 0x2000 with 0x600 raw bytes at file offset 0x800, address 0x2010 gives offset 0x810
    // and room 0x5F0. A section without raw data never matches, and on a match `room` is at least
    // 1.
    for (const PeSection& s : sections)
        if (rva >= s.Address && rva - s.Address < s.RawSize) {
            offset = std::uint64_t{s.RawAt} + (rva - s.Address);
            room = s.RawSize - (rva - s.Address);
            return true;
        }
    return false;
}

// Positions in the optional header's data directory table, passed to ReadPeLayout as `directory`.
const std::size_t ImportDirectory = 1;
const std::size_t ResourceDirectory = 2;

// What the import and resource readers need of the headers: one data directory's address, and the
// section table.
struct TPeLayout
{
    std::uint32_t PeAt = 0;
    std::size_t DirectoryFieldAt = 0; // the directory's address field, in the file
    std::uint32_t DirectoryRva = 0;   // 0 for a file without the directory
    std::vector<PeSection> Sections;  // read only for a file with it
};

// Makes the header checks its own reads depend on, so it can be called on a file CheckPeModule has
// not seen; it does not look at the machine or at whether the file is a DLL. A missing directory
// is no error: the layout comes back with DirectoryRva 0 and no sections, so callers test that
// field first.
TPeLayout ReadPeLayout(std::uint64_t size, const TPeRead& read, std::size_t directory)
{
    TPeLayout layout;
    std::uint8_t dos[0x40];
    const std::size_t dosSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof dos));
    if (dosSize)
        read(0, dosSize, dos);
    TByteReader in(dos, dosSize, u"Invalid Windows module file", &TByteReader::RaiseAs<EPackageError>);
    if (in.U16(u"DOS signature") != 0x5A4D)
        in.FailAt(0, u"no DOS signature");
    in.Seek(0x3C, u"PE header offset");
    const std::uint32_t peAt = in.U32(u"PE header offset");
    layout.PeAt = peAt;
    const auto at = [&](std::size_t offset) { return static_cast<std::size_t>(peAt) + offset; };
    // Signature, COFF header and the optional header up to the resource directory of PE32+, the
    // larger.
    const std::size_t peSize = 4 + 20 + 112 + 8 * (ResourceDirectory + 1);
    // Only the part up to the magic is required here. A small file may end before the 160 bytes
    // asked for, and `header` then covers just what was read.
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
    // The data directories follow their count, eight bytes each.
    const std::size_t countAt = magic == MagicPe32 ? 92 : 108;
    // Counted from the start of the optional header. For the resource directory of a PE32+ file
    // this is 108 + 4 + 16 = 128, so the optional header must be at least 136 bytes long to hold
    // the entry.
    const std::size_t fieldAt = countAt + 4 + 8 * directory;
    if (optionalSize < fieldAt + 8)
        return layout;
    header.Seek(4 + 20 + countAt, u"data directory count");
    // The count must exceed the index: a file that declares two directories has numbers 0 and 1,
    // hence imports but no resources.
    if (header.U32(u"data directory count") <= directory)
        return layout;
    header.Seek(4 + 20 + fieldAt, u"data directory");
    layout.DirectoryFieldAt = at(24 + fieldAt);
    // The size that follows the address in the entry is not used. The import walk stops at its end
    // marker, and the resource reader takes everything up to the end of the section's raw data.
    layout.DirectoryRva = header.U32(u"data directory address");
    if (layout.DirectoryRva == 0)
        return layout;

    const std::uint64_t tableAt = std::uint64_t{peAt} + 24 + optionalSize;
    if (tableAt > size || sectionCount > (size - tableAt) / SectionHeaderSize)
        in.FailAt(at(6), u"section table lies outside the file");
    const std::size_t tableSize = std::size_t{sectionCount} * SectionHeaderSize;
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[tableSize ? tableSize : 1]);
    if (tableSize)
        read(tableAt, tableSize, table.get());
    TByteReader entries(table.get(), tableSize, u"Invalid Windows module file",
                        &TByteReader::RaiseAs<EPackageError>);
    layout.Sections.resize(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        // The address, raw size and raw offset lie next to each other at 12, 16 and 20 of a
        // section header, so one seek serves the three reads.
        entries.Seek(i * SectionHeaderSize + 12, u"section address");
        PeSection& s = layout.Sections[i];
        s.Address = entries.U32(u"section address");
        s.RawSize = entries.U32(u"section raw data size");
        s.RawAt = entries.U32(u"section raw data offset");
        // FileOffsetOf depends on this check: once it holds for the whole table, any offset it
        // returns, with its `room`, lies inside the file, and its callers read there without
        // comparing with `size` again.
        if (s.RawSize != 0 && (s.RawAt > size || s.RawSize > size - s.RawAt))
            in.FailAt(static_cast<std::size_t>(tableAt) + i * SectionHeaderSize + 16,
                      u"section data lies outside the file");
    }
    return layout;
}

// For faults found once the headers have been read, when no reader over them is left to report
// through. The offset is one in the file.
[[noreturn]] void FailInFile(std::uint64_t offset, const String& what)
{
    throw EPackageError(u"Invalid Windows module file: " + what + u" at offset " +
                        IntToStr(static_cast<std::int64_t>(offset)));
}

} // namespace

// Gives the names in the order of the descriptors, with duplicates kept. A file without an import
// directory gives an empty list; a malformed one raises EPackageError. Delay-loaded modules have a
// directory of their own and are not included.
std::vector<std::string> ReadPeImports(std::uint64_t size, const TPeRead& read)
{
    const TPeLayout layout = ReadPeLayout(size, read, ImportDirectory);
    if (layout.DirectoryRva == 0)
        return {};
    std::uint64_t descriptorAt = 0, room = 0;
    if (!FileOffsetOf(layout.Sections, layout.DirectoryRva, descriptorAt, room))
        FailInFile(layout.DirectoryFieldAt, u"import directory lies outside the sections");
    std::vector<std::string> names;
    // `room` shrinks in step with the offset. The test at the top of each round leaves at least
    // one descriptor's size in it, so the subtraction for the next round cannot wrap, and a list
    // without an end marker stops at the end of its section.
    for (;; descriptorAt += ImportDescriptorSize, room -= ImportDescriptorSize) {
        if (room < ImportDescriptorSize)
            FailInFile(descriptorAt, u"import descriptor runs past its section");
        std::uint8_t bytes[ImportDescriptorSize];
        read(descriptorAt, ImportDescriptorSize, bytes);
        TByteReader descriptor(bytes, ImportDescriptorSize, u"Invalid Windows module file",
                               &TByteReader::RaiseAs<EPackageError>);
        descriptor.Seek(12, u"import name");
        const std::uint32_t nameRva = descriptor.U32(u"import name");
        const std::uint32_t thunks = descriptor.U32(u"import address table");
        // A zero in either field ends the list; the descriptor need not be zero throughout.
        if (nameRva == 0 || thunks == 0)
            break;
        // Tested after the end marker, so exactly 1024 imports pass and the 1025th is refused.
        if (names.size() == MaxImports)
            FailInFile(descriptorAt,
                       u"more than " + IntToStr(static_cast<int>(MaxImports)) + u" imported modules");
        std::uint64_t nameAt = 0, nameRoom = 0;
        if (!FileOffsetOf(layout.Sections, nameRva, nameAt, nameRoom))
            FailInFile(descriptorAt + 12, u"import name lies outside the sections");
        // Never reads past the section: a name that starts 10 bytes before its end gets 10 bytes,
        // and the terminating zero must be among them. Otherwise 261 bytes are read, the longest
        // name and its zero.
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(nameRoom, MaxImportName + 1));
        char text[MaxImportName + 1];
        read(nameAt, count, reinterpret_cast<std::uint8_t*>(text));
        const void* end = std::memchr(text, 0, count);
        // `count` tells the two cases apart: if all 261 bytes were available the name is too long,
        // and if fewer, the section ended first.
        if (!end)
            FailInFile(descriptorAt + 12, count > MaxImportName ? u"import name too long"
                                                                : u"import name runs past its section");
        names.emplace_back(text, static_cast<const char*>(end) - text);
    }
    return names;
}

// `out` is written only when the result is true. False means the file has no resource directory; a
// directory that no section's raw data holds raises EPackageError.
bool FindPeResourceSection(std::uint64_t size, const TPeRead& read, TPeResourceSection& out)
{
    const TPeLayout layout = ReadPeLayout(size, read, ResourceDirectory);
    if (layout.DirectoryRva == 0)
        return false;
    std::uint64_t offset = 0, room = 0;
    if (!FileOffsetOf(layout.Sections, layout.DirectoryRva, offset, room))
        FailInFile(layout.DirectoryFieldAt, u"resource directory lies outside the sections");
    out.Offset = offset;
    out.Size = static_cast<std::size_t>(room); // at most a section's raw size, which lies in the file
    // Kept because the data entries give image addresses, which FindInPeResources turns into
    // offsets by subtracting this one.
    out.Address = layout.DirectoryRva;
    return true;
}

namespace {

// In an entry's first field this bit marks the offset of a name instead of an integer identifier;
// in the second it marks a subdirectory instead of a data entry. The other 31 bits are then an
// offset from the start of the resource directory.
const std::uint32_t SubdirectoryBit = 0x80000000u;
const std::size_t DirectoryHeaderSize = 16;
const std::size_t DirectoryEntrySize = 8;
const std::size_t DataEntrySize = 16;

// Raises EResNotFound, unlike the header checks, which raise EPackageError. The offset counts from
// the start of the resource directory, not of the file.
[[noreturn]] void FailInResources(std::size_t offset, const String& what)
{
    throw EResNotFound(u"Malformed resource directory: " + what + u" at offset " +
                       IntToStr(static_cast<std::int64_t>(offset)));
}

// Put together from little-endian bytes, so `at` need not be aligned: 10 20 00 80 in hexadecimal
// gives 0x80002010. Each byte is widened before its shift, because a top byte of 0x80 or more
// would not fit a signed int.
std::uint32_t U32At(const std::uint8_t* bytes, std::size_t size, std::size_t at, const char16_t* what)
{
    if (at > size || size - at < 4)
        FailInResources(at, String(what) + u" lies outside the resource section");
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Only a to z are folded; other characters, accented letters included, must match exactly.
char16_t UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Whether a directory entry's name or identifier is `id`; names compare as the OS compares them,
// case aside.
bool EntryIs(const std::uint8_t* bytes, std::size_t size, std::uint32_t field, const TResId& id)
{
    if (!(field & SubdirectoryBit))
        return id.IsInt() && static_cast<std::uint32_t>(id.Id) == field;
    if (id.IsInt())
        return false;
    const std::size_t at = field & ~SubdirectoryBit;
    if (at > size || size - at < 2)
        FailInResources(at, u"resource name lies outside the resource section");
    // The length counts UTF-16 units, two bytes each, and no terminating zero follows the name.
    const std::size_t length = std::size_t(bytes[at]) | std::size_t(bytes[at + 1]) << 8;
    if ((size - at - 2) / 2 < length)
        FailInResources(at, u"resource name runs past the resource section");
    // Comes after the bounds check, so a name that runs past the section is reported even when its
    // length alone would rule it out.
    if (length != id.Name.size())
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<char16_t>(bytes[at + 2 + 2 * i] | bytes[at + 3 + 2 * i] << 8);
        if (UpperAscii(c) != UpperAscii(id.Name[i]))
            return false;
    }
    return true;
}

// The entry of the directory at `at` that `match` accepts: its offset field, or false. The
// directories are one level each of type, name and language, so no walk revisits a directory.
template <class Match>
bool FindEntry(const std::uint8_t* bytes, std::size_t size, std::size_t at, const Match& match,
               std::uint32_t& target)
{
    if (at > size || size - at < DirectoryHeaderSize)
        FailInResources(at, u"resource directory lies outside the resource section");
    // Entries with names come first and those with integers after them, under two separate counts.
    // The scan covers both and does not rely on their being sorted; the first match wins.
    const std::size_t named = std::size_t(bytes[at + 12]) | std::size_t(bytes[at + 13]) << 8;
    const std::size_t numbered = std::size_t(bytes[at + 14]) | std::size_t(bytes[at + 15]) << 8;
    const std::size_t count = named + numbered;
    if ((size - at - DirectoryHeaderSize) / DirectoryEntrySize < count)
        FailInResources(at, u"resource directory entries run past the resource section");
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = at + DirectoryHeaderSize + i * DirectoryEntrySize;
        if (match(U32At(bytes, size, entry, u"resource entry"))) {
            target = U32At(bytes, size, entry + 4, u"resource entry");
            return true;
        }
    }
    return false;
}

// `entryAt` serves only the message: the callers pass the offset of the directory that held the
// entry.
std::size_t Subdirectory(std::uint32_t target, std::size_t entryAt)
{
    if (!(target & SubdirectoryBit))
        FailInResources(entryAt, u"resource entry names data where a directory belongs");
    return target & ~SubdirectoryBit;
}

} // namespace

// Goes down from type to name to language, each FindEntry giving the offset where the next step
// starts. A step without a match returns false and leaves `out` alone, while a malformed directory
// raises EResNotFound. On success `out` points into `bytes`, so it is valid only as long as that
// buffer; for a data module that ends with UnloadModule.
bool FindInPeResources(const std::uint8_t* bytes, std::size_t size, std::uint32_t address, const TResId& type,
                       const TResId& name, int language, TResourceBytes& out)
{
    std::uint32_t target = 0;
    if (!FindEntry(
            bytes, size, 0, [&](std::uint32_t f) { return EntryIs(bytes, size, f, type); }, target))
        return false;
    const std::size_t names = Subdirectory(target, 0);
    if (!FindEntry(
            bytes, size, names, [&](std::uint32_t f) { return EntryIs(bytes, size, f, name); }, target))
        return false;
    const std::size_t languages = Subdirectory(target, names);
    // A negative language accepts the first entry, whatever its language.
    const auto wanted = [&](std::uint32_t f) {
        return language < 0 || (!(f & SubdirectoryBit) && f == static_cast<std::uint32_t>(language));
    };
    if (!FindEntry(bytes, size, languages, wanted, target))
        return false;
    if (target & SubdirectoryBit)
        FailInResources(languages, u"resource language entry names a directory");
    // With the bit known to be clear, `target` is the plain offset of the 16-byte data entry.
    const std::size_t dataAt = target;
    if (dataAt > size || size - dataAt < DataEntrySize)
        FailInResources(dataAt, u"resource data entry lies outside the resource section");
    const std::uint32_t rva = U32At(bytes, size, dataAt, u"resource data address");
    const std::uint32_t length = U32At(bytes, size, dataAt + 4, u"resource data size");
    // The linker puts the data in the section of the directory, after it.
    if (rva < address || rva - address > size || length > size - (rva - address))
        FailInResources(dataAt, u"resource data lies outside the resource section");
    // With the directory at 0x5000, data at image address 0x50A0 starts 0xA0 bytes into the
    // buffer.
    out.Data = bytes + (rva - address);
    out.Size = length;
    return true;
}
