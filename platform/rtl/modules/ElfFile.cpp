// The parts of an ELF file read here: the identification bytes, the section table's place, entry size
// and count, the index of the section-name table; for each section its name offset, type, file
// offset and size; for each program header its type, file offset, address and file size; of the
// dynamic segment the needed names, the search path and the string table's address and size.
#include "ElfFile.hpp"

#include "ByteReader.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const std::uint32_t SectionNoBits = 8;  // SHT_NOBITS: occupies no file space
const std::uint32_t SegmentLoad = 1;    // PT_LOAD
const std::uint32_t SegmentDynamic = 2; // PT_DYNAMIC

// Dynamic entry tags.
const std::uint64_t DynamicNull = 0;
const std::uint64_t DynamicNeeded = 1;
const std::uint64_t DynamicStringTable = 5;
const std::uint64_t DynamicStringTableSize = 10;
const std::uint64_t DynamicRPath = 15;
const std::uint64_t DynamicRunPath = 29;

// More than any module names, and longer than any file name or search path: such a file is refused
// rather than read into memory without bound.
const std::size_t MaxDependencies = 1024;
const std::size_t MaxDependencyName = 4096;
const std::size_t MaxSearchPath = 65536;

struct Layout
{
    std::size_t Word;         // size of an address or offset field: 4 or 8
    std::size_t TableAt;      // e_shoff in the file header
    std::size_t EntryAt;      // e_shentsize
    std::size_t EntrySize;    // the smallest section header of the class
    std::size_t ProgramAt;    // e_phoff
    std::size_t ProgramEntry; // e_phentsize; e_phnum follows it
    std::size_t ProgramSize;  // the smallest program header of the class
    std::size_t SegmentAt;    // p_offset in a program header; p_filesz is three words later
};

const Layout Elf32{4, 0x20, 0x2E, 40, 0x1C, 0x2A, 32, 4};
const Layout Elf64{8, 0x28, 0x3A, 64, 0x20, 0x36, 56, 8};

struct Segment
{
    std::uint32_t Type;
    std::uint64_t Offset;
    std::uint64_t Address;
    std::uint64_t FileSize;
    std::size_t HeaderAt; // the file offset of its program header's offset field, for messages
};

struct Section
{
    std::uint32_t Name;
    std::uint32_t Type;
    std::uint64_t Offset;
    std::uint64_t Size;
};

Section ReadSection(TByteReader& in, const Layout& l, std::size_t at)
{
    in.Seek(at, u"section header");
    Section s{};
    s.Name = in.U32(u"section name offset");
    s.Type = in.U32(u"section type");
    in.Unsigned(l.Word, u"section flags");
    in.Unsigned(l.Word, u"section address");
    s.Offset = in.Unsigned(l.Word, u"section offset");
    s.Size = in.Unsigned(l.Word, u"section size");
    return s;
}

// The section's bytes, checked to lie inside the file.
TElfSpan Span(const TByteReader& in, std::uint64_t fileSize, std::size_t failAt, const Section& s,
              const char16_t* what)
{
    if (s.Type == SectionNoBits || s.Offset > fileSize || s.Size > fileSize - s.Offset)
        in.FailAt(failAt, String(what) + u" lies outside the file");
    return {static_cast<std::size_t>(s.Offset), static_cast<std::size_t>(s.Size)};
}

// Bytes read from the file into a buffer of their own, not cleared first: the read fills it.
std::unique_ptr<std::uint8_t[]> ReadBytes(const TElfRead& read, std::uint64_t offset, std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        read(offset, size, bytes.get());
    return bytes;
}

String ClassText(std::uint8_t elfClass)
{
    return elfClass == 1 ? u"32-bit" : u"64-bit";
}

// The identification bytes of a little-endian ELF file: the layout of its class.
const Layout& ReadIdentification(TByteReader& in)
{
    const std::uint8_t* ident = in.Take(16, u"identification");
    if (std::memcmp(ident,
                    "\x7F"
                    "ELF",
                    4) != 0)
        in.FailAt(0, u"no ELF signature");
    if (ident[4] != 1 && ident[4] != 2)
        in.FailAt(4, u"unknown class");
    if (ident[5] != 1)
        in.FailAt(5, u"not little-endian");
    return ident[4] == 1 ? Elf32 : Elf64;
}

// The program headers, which the loader maps by: each segment's file bytes inside the file.
std::vector<Segment> ReadSegments(TByteReader& in, std::uint64_t size, const TElfRead& read, const Layout& l)
{
    in.Seek(l.ProgramAt, u"program header table offset");
    const std::uint64_t programAt = in.Unsigned(l.Word, u"program header table offset");
    in.Seek(l.ProgramEntry, u"program header size");
    const std::uint16_t programSize = in.U16(u"program header size");
    const std::uint16_t programs = in.U16(u"program header count");
    if (programs == 0)
        in.FailAt(l.ProgramEntry + 2, u"no program headers");
    if (programSize < l.ProgramSize)
        in.FailAt(l.ProgramEntry, u"program header size too small");
    if (programAt > size || programs > (size - programAt) / programSize)
        in.FailAt(l.ProgramAt, u"program header table lies outside the file");
    const std::size_t programTableSize = std::size_t{programs} * programSize;
    const auto table = ReadBytes(read, programAt, programTableSize);
    TByteReader entries(table.get(), programTableSize, u"Invalid ELF module file",
                        &TByteReader::RaiseAs<EPackageError>);
    std::vector<Segment> segments(programs);
    for (std::size_t i = 0; i < programs; ++i) {
        Segment& s = segments[i];
        entries.Seek(i * programSize, u"segment type");
        s.Type = entries.U32(u"segment type");
        entries.Seek(i * programSize + l.SegmentAt, u"segment offset");
        s.Offset = entries.Unsigned(l.Word, u"segment offset");
        s.Address = entries.Unsigned(l.Word, u"segment address");
        entries.Seek(i * programSize + l.SegmentAt + 3 * l.Word, u"segment file size");
        s.FileSize = entries.Unsigned(l.Word, u"segment file size");
        s.HeaderAt = static_cast<std::size_t>(programAt) + i * programSize + l.SegmentAt;
        if (s.Offset > size || s.FileSize > size - s.Offset)
            in.FailAt(s.HeaderAt, u"segment lies outside the file");
    }
    return segments;
}

// The sections: each with file contents inside the file.
void CheckSections(TByteReader& in, std::uint64_t size, const TElfRead& read, const Layout& l)
{
    in.Seek(l.TableAt, u"section table offset");
    const std::uint64_t tableAt = in.Unsigned(l.Word, u"section table offset");
    in.Seek(l.EntryAt, u"section header size");
    const std::uint16_t entrySize = in.U16(u"section header size");
    const std::uint16_t count = in.U16(u"section count");
    if (count == 0)
        return;
    if (entrySize < l.EntrySize)
        in.FailAt(l.EntryAt, u"section header size too small");
    if (tableAt > size || count > (size - tableAt) / entrySize)
        in.FailAt(l.TableAt, u"section table lies outside the file");
    const std::size_t tableSize = std::size_t{count} * entrySize;
    const auto table = ReadBytes(read, tableAt, tableSize);
    TByteReader entries(table.get(), tableSize, u"Invalid ELF module file",
                        &TByteReader::RaiseAs<EPackageError>);
    for (std::size_t i = 0; i < count; ++i) {
        const Section s = ReadSection(entries, l, i * entrySize);
        if (s.Type != SectionNoBits)
            Span(in, size, static_cast<std::size_t>(tableAt) + i * entrySize + 8 + 4 * l.Word, s,
                 u"section data");
    }
}

} // namespace

void CheckElfModule(std::uint64_t size, const TElfRead& read, const TElfMachine& expected)
{
    std::uint8_t header[0x40];
    const std::size_t headerSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof header));
    if (headerSize)
        read(0, headerSize, header);
    TByteReader in(header, headerSize, u"Invalid ELF module file", &TByteReader::RaiseAs<EPackageError>);
    const std::uint8_t* ident = in.Take(16, u"identification");
    if (std::memcmp(ident,
                    "\x7F"
                    "ELF",
                    4) != 0)
        in.FailAt(0, u"no ELF signature");
    if (ident[4] != 1 && ident[4] != 2)
        in.FailAt(4, u"unknown class");
    if (ident[4] != expected.Class)
        in.FailAt(4, u"a " + ClassText(ident[4]) + u" module; this host loads " + ClassText(expected.Class) +
                         u" modules");
    if (ident[5] != 1)
        in.FailAt(5, u"not little-endian");
    const Layout& l = ident[4] == 1 ? Elf32 : Elf64;
    if (in.U16(u"file type") != 3) // ET_DYN
        in.FailAt(16, u"not a shared object");
    const std::uint16_t machine = in.U16(u"machine");
    if (machine != expected.Machine)
        in.FailAt(18, u"built for machine " + IntToStr(machine) + u"; this host is machine " +
                          IntToStr(expected.Machine));

    ReadSegments(in, size, read, l);
    CheckSections(in, size, read, l);
}

bool FindElfSection(std::uint64_t size, const TElfRead& read, const char* name, TElfSpan& out)
{
    // The file header: the largest, ELF64's, ends where its section-name index does.
    std::uint8_t header[0x40];
    const std::size_t headerSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof header));
    if (headerSize)
        read(0, headerSize, header);
    TByteReader in(header, headerSize, u"Invalid ELF module file", &TByteReader::RaiseAs<EPackageError>);
    const Layout& l = ReadIdentification(in);

    in.Seek(l.TableAt, u"section table offset");
    const std::uint64_t tableAt = in.Unsigned(l.Word, u"section table offset");
    in.Seek(l.EntryAt, u"section header size");
    const std::uint16_t entrySize = in.U16(u"section header size");
    const std::uint16_t count = in.U16(u"section count");
    const std::uint16_t namesIndex = in.U16(u"section name table index");
    if (count == 0)
        return false; // no section table (or a count kept elsewhere, which modules never need)
    if (entrySize < l.EntrySize)
        in.FailAt(l.EntryAt, u"section header size too small");
    if (tableAt > size || count > (size - tableAt) / entrySize)
        in.FailAt(l.TableAt, u"section table lies outside the file");
    if (namesIndex >= count)
        in.FailAt(l.EntryAt + 4, u"section name table index out of range");

    // The section table, then the name table: each checked to lie in the file before it is read.
    const std::size_t tableSize = std::size_t{count} * entrySize;
    const auto table = ReadBytes(read, tableAt, tableSize);
    TByteReader entries(table.get(), tableSize, u"Invalid ELF module file",
                        &TByteReader::RaiseAs<EPackageError>);
    // Faults in a section header are reported at the file offset just past the fields read of it.
    const auto pastHeader = [&](std::size_t i) {
        return static_cast<std::size_t>(tableAt) + i * entrySize + 8 + 4 * l.Word;
    };
    const TElfSpan names =
        Span(in, size, pastHeader(namesIndex), ReadSection(entries, l, std::size_t{namesIndex} * entrySize),
             u"section name table");
    const auto nameBytes = ReadBytes(read, names.Offset, names.Size);
    const std::size_t nameLength = std::strlen(name);
    for (std::size_t i = 0; i < count; ++i) {
        const Section s = ReadSection(entries, l, i * entrySize);
        if (s.Name >= names.Size)
            in.FailAt(pastHeader(i), u"section name offset beyond the name table");
        const char* text = reinterpret_cast<const char*>(nameBytes.get() + s.Name);
        const std::size_t room = names.Size - s.Name;
        const void* end = std::memchr(text, 0, room);
        if (!end)
            in.FailAt(pastHeader(i), u"section name runs past the name table");
        if (static_cast<const char*>(end) - text != static_cast<std::ptrdiff_t>(nameLength) ||
            std::memcmp(text, name, nameLength) != 0)
            continue;
        out = Span(in, size, pastHeader(i), s, u"section data");
        return true;
    }
    return false;
}

bool FindElfSection(const std::uint8_t* file, std::size_t size, const char* name, TElfSpan& out)
{
    return FindElfSection(
        size,
        [file](std::uint64_t offset, std::size_t count, std::uint8_t* to) {
            std::memcpy(to, file + offset, count);
        },
        name, out);
}

namespace {

// Where the loader finds an address: in the file bytes of the first loaded segment that holds it.
// `room` is what follows it there; beyond a segment's file bytes its memory is zeros.
bool FileOffsetOf(const std::vector<Segment>& segments, std::uint64_t address, std::uint64_t& offset,
                  std::uint64_t& room)
{
    for (const Segment& s : segments)
        if (s.Type == SegmentLoad && address >= s.Address && address - s.Address < s.FileSize) {
            offset = s.Offset + (address - s.Address);
            room = s.FileSize - (address - s.Address);
            return true;
        }
    return false;
}

// The text at `at` of the string table: inside it, ended by its NUL within `limit` bytes.
std::string ReadString(TByteReader& in, const TElfRead& read, std::uint64_t tableAt, std::uint64_t tableSize,
                       std::uint64_t at, std::size_t limit, std::size_t failAt, const char16_t* what)
{
    if (at >= tableSize)
        in.FailAt(failAt, String(what) + u" lies outside the string table");
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(tableSize - at, limit + 1));
    const auto bytes = ReadBytes(read, tableAt + at, count);
    const auto* text = reinterpret_cast<const char*>(bytes.get());
    const void* end = std::memchr(text, 0, count);
    if (!end)
        in.FailAt(failAt, String(what) + (count > limit ? u" too long" : u" runs past the string table"));
    return std::string(text, static_cast<const char*>(end));
}

} // namespace

TElfDependencies ReadElfDependencies(std::uint64_t size, const TElfRead& read)
{
    std::uint8_t header[0x40];
    const std::size_t headerSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof header));
    if (headerSize)
        read(0, headerSize, header);
    TByteReader in(header, headerSize, u"Invalid ELF module file", &TByteReader::RaiseAs<EPackageError>);
    const Layout& l = ReadIdentification(in);
    const std::vector<Segment> segments = ReadSegments(in, size, read, l);

    // The loader reads the dynamic entries at the segment's address, up to the first DT_NULL.
    const Segment* dynamic = nullptr;
    for (const Segment& s : segments)
        if (s.Type == SegmentDynamic)
            dynamic = &s; // the last one, as the loader takes
    TElfDependencies out;
    if (!dynamic || dynamic->FileSize == 0)
        return out;
    std::uint64_t at = 0, room = 0;
    if (!FileOffsetOf(segments, dynamic->Address, at, room))
        in.FailAt(dynamic->HeaderAt, u"dynamic segment lies outside the loaded segments");
    const std::size_t entrySize = 2 * l.Word;
    std::vector<std::pair<std::uint64_t, std::size_t>> needed; // string offset, entry's file offset
    std::uint64_t stringsAddress = 0, stringsSize = 0, searchPathAt = 0;
    std::size_t stringsEntry = 0, searchPathEntry = 0;
    bool hasStrings = false, hasStringsSize = false, hasRPath = false;
    const std::size_t chunkEntries = 256;
    for (std::uint64_t done = 0; done + entrySize <= room;) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>((room - done) / entrySize, chunkEntries));
        const auto chunk = ReadBytes(read, at + done, count * entrySize);
        TByteReader entries(chunk.get(), count * entrySize, u"Invalid ELF module file",
                            &TByteReader::RaiseAs<EPackageError>);
        for (std::size_t i = 0; i < count; ++i, done += entrySize) {
            const std::uint64_t tag = entries.Unsigned(l.Word, u"dynamic entry tag");
            const std::uint64_t value = entries.Unsigned(l.Word, u"dynamic entry value");
            const std::size_t entryAt = static_cast<std::size_t>(at + done);
            if (tag == DynamicNull)
                room = 0; // the end: nothing after it is read
            else if (tag == DynamicNeeded) {
                if (needed.size() == MaxDependencies)
                    in.FailAt(entryAt, u"more than " + IntToStr(static_cast<int>(MaxDependencies)) +
                                           u" needed modules");
                needed.emplace_back(value, entryAt);
            } else if (tag == DynamicStringTable) {
                stringsAddress = value;
                stringsEntry = entryAt;
                hasStrings = true;
            } else if (tag == DynamicStringTableSize) {
                stringsSize = value;
                hasStringsSize = true;
            } else if (tag == DynamicRunPath || (tag == DynamicRPath && !out.IsRunPath)) {
                // A run path makes the loader ignore the older run path.
                out.IsRunPath = tag == DynamicRunPath;
                searchPathAt = value;
                searchPathEntry = entryAt;
                hasRPath = true;
            }
            if (room == 0)
                break;
        }
    }
    if (needed.empty() && !hasRPath)
        return out;
    if (!hasStrings || !hasStringsSize)
        in.FailAt(static_cast<std::size_t>(at), u"dynamic segment without its string table");
    std::uint64_t stringsAt = 0, stringsRoom = 0;
    if (!FileOffsetOf(segments, stringsAddress, stringsAt, stringsRoom) || stringsSize > stringsRoom)
        in.FailAt(stringsEntry, u"string table lies outside the file");
    for (const auto& [offset, entryAt] : needed)
        out.Needed.push_back(ReadString(in, read, stringsAt, stringsSize, offset, MaxDependencyName,
                                        entryAt + l.Word, u"needed module name"));
    if (hasRPath) {
        const std::string path = ReadString(in, read, stringsAt, stringsSize, searchPathAt, MaxSearchPath,
                                            searchPathEntry + l.Word, u"search path");
        for (std::size_t from = 0;;) {
            const std::size_t colon = path.find(':', from);
            out.SearchPath.push_back(path.substr(from, colon - from));
            if (colon == std::string::npos)
                break;
            from = colon + 1;
        }
    }
    return out;
}
