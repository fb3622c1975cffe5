// Tests of the bitmap decoder: the conformance corpus (good, questionable and bad files against the
// reference renderings) and hostile headers built byte by byte.
#include "BmpDecoder.hpp"
#include "ConformanceCorpus.hpp"
#include "DecodeOutcome.hpp"
#include "DibBuilder.hpp"
#include "GraphicsErrors.hpp"
#include "PixelMemory.hpp"
#include "PngReference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef BMPSUITE_DIR
// Used when the build does not define the corpus folder itself.
#define BMPSUITE_DIR "/work/shared/bmpsuite"
#endif

// The largest single allocation made through operator new since the last reset, so that tests can show
// that hostile headers are refused before anything large is allocated. (Kept out of line, so that the
// compiler does not see malloc and free pair with new and delete.)
namespace {
// Atomic because any thread may allocate. It is initialised at compile time, so allocations made
// before main can already update it.
std::atomic<std::size_t> gLargestAllocation{0};
}

// Replaces the allocator for the whole test program, so the decoder's vectors and the array forms
// of new that use the default are counted too. It must not allocate through new itself, or it
// would call itself.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    std::size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
    // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends either
    // when this size is stored or when another thread has stored one at least as large.
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // malloc may return null for a size of 0, but operator new must return a real pointer, so one
    // byte is asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Has to be replaced together with operator new: memory from malloc must go back through free.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
// The compiler may call this sized form instead of the plain one, so it has to lead to free as
// well.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

namespace fs = std::filesystem;
using namespace dib;

// The root of the corpus; names such as "g/pal1.bmp" in the tables below are relative to it.
const fs::path Suite = BMPSUITE_DIR;

// A file that cannot be opened throws, so that a missing corpus file is not mistaken for an empty
// one that the decoder rejects.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Turns the decoder's exception into a value: the outcome has an Image, or no image and the
// message in Error.
TOutcome DecodeFile(const Bytes& file)
{
    return Attempt([&] { return DecodeBmp(file.data(), file.size()); });
}

// references.tsv: corpus file -> acceptable renderings in ref/.
const std::map<std::string, std::vector<std::string>>& References()
{
    // Filled on the first call and kept for the rest of the run. If the file cannot be opened the
    // table is empty, and tests that need a reference then report that none is listed.
    static const std::map<std::string, std::vector<std::string>> table = [] {
        std::map<std::string, std::vector<std::string>> t;
        std::ifstream in(Suite / "references.tsv");
        std::string line;
        std::getline(in, line); // column names
        while (std::getline(in, line)) {
            const auto tab = line.find('\t');
            // Lines without a tab, such as blank ones, carry no reference and are passed over.
            if (tab == std::string::npos)
                continue;
            // The part after the tab is split at its commas, so "a.png,b.png" gives two acceptable
            // renderings in the order listed.
            std::vector<std::string> refs;
            std::stringstream list(line.substr(tab + 1));
            for (std::string r; std::getline(list, r, ',');)
                refs.push_back(r);
            t[line.substr(0, tab)] = refs;
        }
        return t;
    }();
    return table;
}

// Returns names with the folder in front and a forward slash, the form that the reference table
// and the verdict maps use as keys. The match on ".bmp" is case-sensitive, and a missing folder
// makes directory_iterator throw.
std::vector<std::string> BmpFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Suite / folder))
        if (entry.path().extension() == ".bmp")
            names.push_back(folder + "/" + entry.path().filename().string());
    // Directory order is unspecified; sorting gives the same order of checks and of the printed
    // table on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Pixel for pixel, within `tolerance` per channel; the colour of fully transparent pixels is invisible
// (the references store whatever their transparency key needs there), so only their alpha counts.
bool SamePixel(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Both alphas must be 0 for the colours to be ignored. If just one pixel is transparent, the
    // loop below compares alpha like the other channels and finds the difference.
    if ((a >> 24) == 0 && (b >> 24) == 0)
        return true;
    // Compares the four bytes one by one, alpha included. They are widened to int so that the
    // difference can be negative: 0xFF102030 and 0xFF112030 differ by 1 in one channel and are the
    // same at tolerance 1.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

bool SameImage(const TDecodedBitmap& image, const TPngImage& ref, int tolerance = 0)
{
    // The pixel counts are compared as well as the sizes, because the loop below indexes both
    // arrays with the reference's count.
    if (image.Width != ref.Width || image.Height != ref.Height || image.Pixels.size() != ref.Pixels.size())
        return false;
    for (std::size_t i = 0; i < ref.Pixels.size(); ++i)
        if (!SamePixel(image.Pixels[i], ref.Pixels[i], tolerance))
            return false;
    return true;
}

// Exchanges the low two bytes and leaves blue and alpha: 0xFF332211 becomes 0xFF331122. The image
// is taken by value, so the caller's copy is not changed.
TPngImage SwapRedGreen(TPngImage ref)
{
    for (auto& p : ref.Pixels)
        p = (p & 0xFFFF0000u) | (p & 0xFF) << 8 | (p >> 8 & 0xFF);
    return ref;
}

// The default transform of MatchingReference, for a comparison with the reference as it is stored.
TPngImage Unchanged(TPngImage ref)
{
    return ref;
}

// The first PNG reference the image equals, after `transform`; empty when there is none.
template <class F = TPngImage (*)(TPngImage)>
std::string MatchingReference(const std::string& file, const TDecodedBitmap& image, F transform = Unchanged,
                              int tolerance = 0)
{
    const auto it = References().find(file);
    // No entry in the table and no equal reference both give an empty string; callers that must
    // tell them apart look the file up in References() themselves.
    if (it == References().end())
        return {};
    // References of other types than .png are skipped, since ReadPngFile could not read them. The
    // order in the table decides which name is returned when several match.
    for (const auto& ref : it->second)
        if (fs::path(ref).extension() == ".png" &&
            SameImage(image, transform(ReadPngFile((Suite / "ref" / ref).string())), tolerance))
            return ref;
    return {};
}

// The first differing pixel, for failure messages.
std::string FirstDifference(const TDecodedBitmap& image, const TPngImage& ref)
{
    // Different sizes are reported first: the pixel loop needs equal dimensions to pair the pixels
    // up.
    if (image.Width != ref.Width || image.Height != ref.Height)
        return "size " + std::to_string(image.Width) + "x" + std::to_string(image.Height) + " vs " +
               std::to_string(ref.Width) + "x" + std::to_string(ref.Height);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i)
        if (!SamePixel(image.Pixels[i], ref.Pixels[i], 0)) {
            // The position is written in decimal before the stream switches to hex: index 130 in
            // an image 127 wide is pixel (3,1). The hex values read alpha, blue, green, red from
            // the left.
            std::ostringstream s;
            s << "pixel (" << i % image.Width << "," << i / image.Width << "): " << std::hex
              << image.Pixels[i] << " vs " << ref.Pixels[i];
            return s.str();
        }
    return "none";
}

// The least that a decoded image must satisfy when there is nothing to compare it with: positive
// dimensions and one stored pixel for each position.
void ExpectHarmless(const TDecodedBitmap& image)
{
    EXPECT_GT(image.Width, 0);
    EXPECT_GT(image.Height, 0);
    EXPECT_EQ(image.Pixels.size(), std::size_t(image.Width) * std::size_t(image.Height));
}

void PrintTable(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::cout << title << "\n";
    // setw applies only to the next item written, so the file name is padded to 24 columns and the
    // verdict is not.
    for (const auto& [file, verdict] : rows)
        std::cout << "  " << std::left << std::setw(24) << file << verdict << "\n";
}

// ---------------------------------------------------------------------------------------------------
// The corpus

// The tests that read the conformance corpus say first whether it is there.
struct BmpSuite : ::testing::Test
{
    // A fatal failure in SetUp keeps GoogleTest from running the test's body, so a missing corpus
    // gives this one message and not a failure for each file.
    void SetUp() override { ASSERT_TRUE(ConformanceCorpusPresent()); }
};

TEST_F(BmpSuite, EveryGoodFileDecodesToItsReference)
{
    const auto files = BmpFiles("g");
    // A lower bound, so that an incomplete corpus does not pass merely because few files were
    // checked.
    ASSERT_GE(files.size(), 27u) << "corpus not found at " << Suite;
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const TOutcome o = DecodeFile(ReadFile(Suite / file));
        ASSERT_TRUE(o.Image) << o.Error;
        // Fatal, because the failure message further down calls at(file), which would throw for a
        // file that is not listed.
        ASSERT_TRUE(References().count(file)) << "no reference listed";
        const std::string match = MatchingReference(file, *o.Image);
        // The text after << is evaluated only when the check fails, so the reference is read a
        // second time just for the message.
        EXPECT_FALSE(match.empty()) << FirstDifference(
            *o.Image, ReadPngFile((Suite / "ref" / References().at(file).front()).string()));
    }
}

// Rejected: raises EInvalidGraphic. Reference: equals one of its references. Approximate: within 1 per
// channel of one (the file's samples are not exact expansions of the reference's). WithoutProfile: equals
// a reference with red and green swapped, the swap its embedded colour profile would undo. Harmless:
// decoded, no reference to compare with.
enum class TVerdict
{
    Rejected,
    Reference,
    Approximate,
    WithoutProfile,
    Harmless
};

// Checks `file` against the verdict chosen for it and returns the line recorded for the table.
std::string Judge(const std::string& file, TVerdict expected)
{
    // Names the corpus file in each failure reported from here on, since one test runs through a
    // whole folder.
    SCOPED_TRACE(file);
    const TOutcome o = DecodeFile(ReadFile(Suite / file));
    if (!o.Image) {
        EXPECT_EQ(expected, TVerdict::Rejected) << o.Error;
        // rfind with position 0 can match only at the start, so this tests for a prefix: a
        // rejection has to carry the decoder's own wording and not that of some other exception.
        EXPECT_EQ(o.Error.rfind("Bitmap image is not valid: ", 0), 0u) << o.Error;
        return "rejected: " + o.Error;
    }
    EXPECT_NE(expected, TVerdict::Rejected) << "decoded";
    ExpectHarmless(*o.Image);
    // Compared exactly first, whatever the verdict. The approximate case below needs this result
    // to show that there is no exact match.
    std::string match = MatchingReference(file, *o.Image);
    if (expected == TVerdict::WithoutProfile) {
        // The exact result is replaced: the embedded profile is not applied, so the pixels equal
        // the reference only after its red and green are exchanged.
        match = MatchingReference(file, *o.Image, SwapRedGreen);
        EXPECT_FALSE(match.empty());
        return "decoded, profile ignored: " + match + " with red and green swapped";
    }
    if (expected == TVerdict::Approximate) {
        // Fails once the file matches exactly, so that its verdict is then raised to Reference and
        // the tolerance does not hide the change.
        EXPECT_TRUE(match.empty()) << "now matches exactly";
        match = MatchingReference(file, *o.Image, Unchanged, 1);
        EXPECT_FALSE(match.empty());
        return "decoded, within 1 of " + match;
    }
    if (expected == TVerdict::Reference) {
        EXPECT_TRUE(References().count(file)) << "no reference listed";
    }
    // Applies to Harmless too: a file that has a listed reference must match it, even when its
    // verdict does not ask for that.
    if (References().count(file)) {
        EXPECT_FALSE(match.empty()) << FirstDifference(
            *o.Image, ReadPngFile((Suite / "ref" / References().at(file).front()).string()));
    }
    return match.empty() ? "decoded (no reference)" : "decoded: " + match;
}

// Judges each .bmp file of the folder and prints the results as a table. The verdicts and the
// folder must cover each other: a file without a verdict stops the run.
void JudgeFolder(const std::string& folder, const std::map<std::string, TVerdict>& verdicts)
{
    const auto files = BmpFiles(folder);
    ASSERT_FALSE(files.empty()) << "corpus not found at " << Suite;
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& file : files) {
        const auto it = verdicts.find(file);
        // An ASSERT leaves this function only, and it has to be fatal because the next line
        // dereferences the iterator.
        ASSERT_NE(it, verdicts.end()) << file << " has no verdict";
        table.emplace_back(file, Judge(file, it->second));
        ::testing::Test::RecordProperty(file, table.back().second);
    }
    // Each file found its own key above, so equal counts mean that no key is left over; more
    // verdicts than files means that some name no file.
    EXPECT_EQ(files.size(), verdicts.size()) << "verdicts for files no longer in the corpus";
    PrintTable(folder + "/ files:", table);
}

// Questionable files: decoded to one of their references or rejected cleanly; these verdicts are the
// decoder's choices, recorded so that a change of behaviour shows.
TEST_F(BmpSuite, QuestionableFilesDecodeToAReferenceOrAreRejected)
{
    using V = TVerdict;
    // Huffman, JPEG and PNG data and 64 bits per pixel are the rejected kinds here. Cut run-length
    // files still count as Reference, because what they lack can be left unpainted.
    JudgeFolder("q", {
                         {"q/pal1huffmsb.bmp", V::Rejected},
                         {"q/pal1p1.bmp", V::Reference},
                         {"q/pal2.bmp", V::Reference},
                         {"q/pal2color.bmp", V::Reference},
                         {"q/pal4rlecut.bmp", V::Reference},
                         {"q/pal4rletrns.bmp", V::Reference},
                         {"q/pal8offs.bmp", V::Reference},
                         {"q/pal8os2-hs.bmp", V::Reference},
                         {"q/pal8os2-sz.bmp", V::Reference},
                         {"q/pal8os2sp.bmp", V::Reference},
                         {"q/pal8os2v2-16.bmp", V::Reference},
                         {"q/pal8os2v2-40sz.bmp", V::Reference},
                         {"q/pal8os2v2-sz.bmp", V::Reference},
                         {"q/pal8os2v2.bmp", V::Reference},
                         {"q/pal8oversizepal.bmp", V::Reference},
                         {"q/pal8rlecut.bmp", V::Reference},
                         {"q/pal8rletrns.bmp", V::Reference},
                         {"q/rgb16-231.bmp", V::Reference},
                         {"q/rgb16-3103.bmp", V::Reference},
                         {"q/rgb16faketrns.bmp", V::Reference},
                         {"q/rgb24jpeg.bmp", V::Rejected},
                         {"q/rgb24largepal.bmp", V::Reference},
                         {"q/rgb24lprof.bmp", V::Reference},
                         {"q/rgb24png.bmp", V::Rejected},
                         {"q/rgb24prof.bmp", V::Reference},
                         {"q/rgb24prof2.bmp", V::WithoutProfile},
                         {"q/rgb24rle24.bmp", V::Reference},
                         {"q/rgb32-111110.bmp", V::Approximate},
                         {"q/rgb32-7187.bmp", V::Reference},
                         {"q/rgb32-xbgr.bmp", V::Reference},
                         {"q/rgb32fakealpha.bmp", V::Reference},
                         {"q/rgb32h52.bmp", V::Reference},
                         {"q/rgba16-1924.bmp", V::Reference},
                         {"q/rgba16-4444.bmp", V::Reference},
                         {"q/rgba16-5551.bmp", V::Reference},
                         {"q/rgba32-1.bmp", V::Reference},
                         {"q/rgba32-1010102.bmp", V::Reference},
                         {"q/rgba32-2.bmp", V::Reference},
                         {"q/rgba32-61754.bmp", V::Reference},
                         {"q/rgba32-81284.bmp", V::Reference},
                         {"q/rgba32abf.bmp", V::Reference},
                         {"q/rgba32h56.bmp", V::Reference},
                         {"q/rgba64.bmp", V::Rejected},
                     });
}

// Bad files: rejected cleanly or decoded without harm (the suite runs under the sanitizers).
TEST_F(BmpSuite, BadFilesAreRejectedOrDecodedHarmlessly)
{
    using V = TVerdict;
    // Harmless covers damage the decoder can do without or work around, such as a wrong file size
    // or density. Rejected covers fields without which the pixels cannot be placed, and a file cut
    // short.
    JudgeFolder("b", {
                         {"b/badbitcount.bmp", V::Rejected},    {"b/badbitssize.bmp", V::Harmless},
                         {"b/baddens1.bmp", V::Harmless},       {"b/baddens2.bmp", V::Harmless},
                         {"b/badfilesize.bmp", V::Harmless},    {"b/badheadersize.bmp", V::Rejected},
                         {"b/badpalettesize.bmp", V::Harmless}, {"b/badplanes.bmp", V::Rejected},
                         {"b/badrle.bmp", V::Harmless},         {"b/badrle4.bmp", V::Harmless},
                         {"b/badrle4bis.bmp", V::Harmless},     {"b/badrle4ter.bmp", V::Harmless},
                         {"b/badrlebis.bmp", V::Harmless},      {"b/badrleter.bmp", V::Harmless},
                         {"b/badwidth.bmp", V::Rejected},       {"b/pal8badindex.bmp", V::Harmless},
                         {"b/reallybig.bmp", V::Rejected},      {"b/rgb16-880.bmp", V::Reference},
                         {"b/rletopdown.bmp", V::Rejected},     {"b/shortfile.bmp", V::Rejected},
                     });
}

TEST_F(BmpSuite, BitmapArrayYieldsItsFirstImage)
{
    const TOutcome o = DecodeFile(ReadFile(Suite / "x/ba-bm.bmp"));
    ASSERT_TRUE(o.Image) << o.Error;
    // The array holds more than the one image, and a match with pal8.png shows that it was the
    // first that got decoded.
    EXPECT_EQ(MatchingReference("x/ba-bm.bmp", *o.Image), "pal8.png");
}

// Reads four bytes, lowest first. There is no bounds check: the caller must make sure that at + 4
// does not pass the end.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Every good file stores its pixels right after the palette, so without its file header it is a packed
// DIB that decodes to the same image.
TEST_F(BmpSuite, GoodFilesWithoutFileHeaderDecodeAsPackedDibs)
{
    for (const auto& file : BmpFiles("g")) {
        SCOPED_TRACE(file);
        const Bytes bytes = ReadFile(Suite / file);
        const TOutcome whole = DecodeFile(bytes);
        // The file header is 14 bytes long, so the DIB starts there with its header size field.
        // DecodeDib gets no pixel offset and has to work it out from the header, the masks and the
        // palette.
        const TOutcome dib = Attempt([&] { return DecodeDib(bytes.data() + 14, bytes.size() - 14); });
        ASSERT_TRUE(whole.Image && dib.Image) << whole.Error << dib.Error;
        EXPECT_EQ(dib.Image->Width, whole.Image->Width);
        EXPECT_EQ(dib.Image->Height, whole.Image->Height);
        // Two images with equal pixels can come from different depths, so the depth read from the
        // header is compared too.
        EXPECT_EQ(dib.Image->BitsPerPixel, whole.Image->BitsPerPixel);
        EXPECT_TRUE(dib.Image->Pixels == whole.Image->Pixels);
    }
}

// Every prefix of a good file is rejected cleanly or decoded without harm; uncompressed files cut
// inside their pixels are rejected.
TEST_F(BmpSuite, TruncatedFilesAreHandled)
{
    for (const std::string name : {"g/pal1.bmp", "g/pal4rle.bmp", "g/pal8os2.bmp", "g/rgb16-565.bmp",
                                   "g/rgb32bf.bmp", "g/pal8v5.bmp", "q/rgb24rle24.bmp", "q/rgba32abf.bmp"}) {
        SCOPED_TRACE(name);
        const Bytes bytes = ReadFile(Suite / name);
        // Run-length files are recognised by their name. They are exempt from the rejection check
        // below, because a cut stream still decodes to what it painted so far.
        const bool rle = name.find("rle") != std::string::npos;
        // Tries each length below 200, where the headers and small palettes lie, then takes steps
        // of 61 to keep the run short: 199, 200, 261, 322 and so on.
        for (std::size_t n = 0; n < bytes.size(); n += n < 200 ? 1 : 61) {
            // A copy of exactly n bytes, so that the sanitizers notice a read past the cut; a
            // shorter length over the whole buffer would hide it.
            const Bytes cut(bytes.begin(), bytes.begin() + n);
            const TOutcome o = DecodeFile(cut);
            if (o.Image)
                ExpectHarmless(*o.Image);
            else
                EXPECT_FALSE(o.Error.empty());
            // Offset 10 of the file header holds the start of the pixels, read from the uncut
            // file. At least 4 bytes must be missing, because the last row may lack up to 3 bytes
            // of padding and still be complete.
            if (!rle && n + 4 <= bytes.size() && n > Le32(bytes, 10)) {
                EXPECT_FALSE(o.Image) << "decoded from " << n << " bytes";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Files built byte by byte

Bytes Filled(std::size_t n, std::uint8_t v = 0)
{
    return Bytes(n, v);
}

// The first n bytes of b.
Bytes Prefix(const Bytes& b, std::size_t n)
{
    // A count beyond the end gives all of b, so the iterators stay within it.
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

// One damaged input. Each case owns its bytes, so the damage done for one does not reach the next.
struct TRejectCase
{
    const char* Name;
    Bytes File;
    const char* Message; // a part of the expected message
};

// Decodes the case and checks three things: there is no image, the message has the decoder's
// prefix and the expected reason, and no single allocation reached 64 KiB. With asDib the bytes
// are read without a file header.
void ExpectRejected(const TRejectCase& c, bool asDib = false)
{
    SCOPED_TRACE(c.Name);
    // Reset only now, when the case's own bytes have already been allocated, so that just the
    // decoding is measured.
    gLargestAllocation = 0;
    const TOutcome o = Attempt([&] {
        return asDib ? DecodeDib(c.File.data(), c.File.size()) : DecodeBmp(c.File.data(), c.File.size());
    });
    // Read before the checks, since the strings and messages they build allocate memory of their
    // own.
    const std::size_t largest = gLargestAllocation;
    ASSERT_FALSE(o.Image) << "decoded";
    EXPECT_EQ(o.Error.rfind("Bitmap image is not valid: ", 0), 0u) << o.Error;
    EXPECT_NE(o.Error.find(c.Message), std::string::npos) << o.Error;
    EXPECT_LT(largest, std::size_t(64) << 10) << "allocated " << largest << " bytes";
}

TEST(BmpHostile, HugeDimensionsAreRefusedBeforeAnythingLargeIsAllocated)
{
    // Pads a file to at least 100 bytes, so that a header with no pixels behind it is still
    // complete and the refusal comes from its dimensions. A 54-byte file gets 46 filler bytes.
    auto small = [](TDib d) {
        Bytes file = Bmp(d);
        file.resize(std::max<std::size_t>(file.size(), 100), 0x11);
        return file;
    };
    // Four bytes per pixel make 16384 x 16384 exactly 1 GiB. Where the limit is lower the size is
    // refused; otherwise the check on the missing pixel data refuses the file. The run-length
    // files need a check of their own, as their data has no fixed length: here 2 stream bytes
    // stand for 67,108,864 pixels. The most negative height is reported as 2147483648, a magnitude
    // that a signed 32-bit number cannot hold.
    const std::vector<TRejectCase> cases = {
        {"100000 x 100000 at 24 bits", small({40, 100000, 100000, 1, 24}),
         "100000 x 100000 pixels exceeds the limit"},
        // 1 GiB of pixels: more than a 32-bit process can hold, so refused there by its size.
        {"16384 x 16384 at 8 bits", small({40, 16384, 16384, 1, 8}),
         std::uint64_t{16384} * 16384 * 4 > PixelMemoryLimit() ? "16384 x 16384 pixels exceeds the limit"
                                                               : "pixel data is truncated"},
        {"16384 x 16384 at 1 bit", small({40, 16384, 16384, 1, 1}),
         std::uint64_t{16384} * 16384 * 4 > PixelMemoryLimit() ? "16384 x 16384 pixels exceeds the limit"
                                                               : "pixel data is truncated"},
        {"65535 x 65535 core header", small({12, 65535, 65535, 1, 24}), "exceeds the limit"},
        {"widest row", small({40, 0x7FFFFFFF, 1, 1, 1}), "exceeds the limit"},
        {"most negative height", small({40, 1, -2147483648LL, 1, 32}), "1 x 2147483648 pixels exceeds"},
        {"8192 x 8192 RLE8", small({40, 8192, 8192, 1, 8, BiRle8, 0, {}, {}, {0, 1}}),
         "implausibly large for a run-length stream"},
        {"30000 x 30000 RLE4", small({40, 30000, 30000, 1, 4, BiRle4, 0, {}, {}, Filled(60, 0xFF)}),
         "implausibly large"},
    };
    for (const auto& c : cases) {
        // Shows that each input is tiny, so a large allocation could come only from the dimensions
        // it claims.
        EXPECT_LE(c.File.size(), 200u);
        ExpectRejected(c);
    }
}

// The pixel limit follows what the process can hold: a 32-bit process has 2 to 4 GiB of address
// space in all, so a GiB of pixels (and the copies a caller makes) cannot be had there.
TEST(BmpHostile, PixelLimitFitsTheProcesssAddressSpace)
{
    if (sizeof(void*) == 4)
        EXPECT_LT(PixelMemoryLimit(), std::size_t(1) << 30);
    else
        EXPECT_GE(PixelMemoryLimit(), std::size_t(1) << 30);
}

TEST(BmpHostile, MalformedHeadersAreRejectedWithTheReason)
{
    // Takes the file by value and returns the changed copy, so `good` stays intact for the cases
    // after it.
    auto withByte = [](Bytes b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    // Overwrites four bytes, lowest first. The cases use it at offset 14, the header size field
    // right behind the file header.
    auto with32 = [](Bytes b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (8 * i));
        return b;
    };
    // The file most cases start from: two rows of 6 bytes padded to 8, so 14 + 40 + 16 = 70 bytes
    // in all, the size named in the offset messages. Only 14 pixel bytes are needed, as the last
    // row may lack its padding; cutting 3 leaves 13 and is refused.
    const TDib rgb{40, 2, 2, 1, 24, BiRgb, 0, {}, {}, Filled(16)};
    const Bytes good = Bmp(rgb);
    // The three masks take 12 bytes after the 40-byte header, so the header part ends at 14 + 40 +
    // 12 = 66. A cut at 60 falls inside the masks, and so does a pixel offset of 60.
    const TDib rgb16{40, 2, 1, 1, 16, BiBitFields, 0, {0xF800, 0x07E0, 0x001F}, {}, Filled(4)};
    // Four one-byte indices fill the row without padding, so the loss of a single byte already
    // means a missing pixel.
    const TDib pal8{40, 4, 1, 1, 8, BiRgb, 2, {}, {0xFF0000, 0x00FF00}, {0, 1, 0, 1}};
    // The values of a TDib are in order: header size, width, height, planes, bit count,
    // compression, colours used, masks, palette and pixel data. Each case spoils one thing and
    // leaves the rest plausible, so that the message names the intended reason. Masks that lie
    // wholly above the low 16 bits count as empty for a 16-bit pixel, which is why both mask cases
    // expect the same text.
    const std::vector<TRejectCase> cases = {
        {"shorter than a file header", Prefix(good, 10), "too short for a file header"},
        {"empty", Bytes{}, "too short"},
        {"wrong signature", withByte(good, 1, 'X'), "signature"},
        {"header size 8", with32(good, 14, 8), "unsupported header size 8"},
        {"header size 66", with32(good, 14, 66), "unsupported header size 66"},
        {"header size 4 Gi", with32(good, 14, 0xFFFFFFFF), "unsupported header size 4294967295"},
        {"header longer than the file", Prefix(good, 40), "extends beyond the end"},
        {"no room for the header size", Prefix(good, 16), "the header size truncated"},
        {"V5 header in a short file", Prefix(Bmp({124, 1, 1, 1, 24}), 100),
         "the header of 124 bytes extends beyond"},
        {"zero width", Bmp({40, 0, 2, 1, 24, BiRgb, 0, {}, {}, Filled(16)}), "width 0 is not positive"},
        {"negative width", Bmp({40, -5, 2, 1, 24, BiRgb, 0, {}, {}, Filled(16)}), "width -5 is not positive"},
        {"zero height", Bmp({40, 2, 0, 1, 24, BiRgb, 0, {}, {}, Filled(16)}), "height is 0"},
        {"zero planes", Bmp({40, 2, 2, 0, 24, BiRgb, 0, {}, {}, Filled(16)}), "plane count 0 is not 1"},
        {"0 bits", Bmp({40, 2, 2, 1, 0, BiRgb, 0, {}, {}, Filled(16)}), "unsupported bit count 0"},
        {"3 bits", Bmp({40, 2, 2, 1, 3, BiRgb, 0, {}, {}, Filled(16)}), "unsupported bit count 3"},
        {"64 bits", Bmp({40, 2, 2, 1, 64, BiRgb, 0, {}, {}, Filled(32)}), "unsupported bit count 64"},
        {"RLE8 at 4 bits", Bmp({40, 2, 2, 1, 4, BiRle8, 0, {}, {}, {0, 1}}), "RLE8 compression needs 8 bits"},
        {"RLE4 at 8 bits", Bmp({40, 2, 2, 1, 8, BiRle4, 0, {}, {}, {0, 1}}), "RLE4 compression needs 4 bits"},
        {"top-down RLE8", Bmp({40, 2, -2, 1, 8, BiRle8, 0, {}, {}, {0, 1}}), "cannot be stored top-down"},
        {"JPEG", Bmp({40, 2, 2, 1, 0, 4, 0, {}, {}, Filled(16)}),
         "JPEG-compressed bitmaps are not supported"},
        {"PNG", Bmp({124, 2, 2, 1, 0, 5, 0, {}, {}, Filled(16)}), "PNG-compressed bitmaps are not supported"},
        {"CMYK", Bmp({40, 2, 2, 1, 32, 11, 0, {}, {}, Filled(16)}), "CMYK bitmaps are not supported"},
        {"unknown compression", Bmp({40, 2, 2, 1, 24, 7, 0, {}, {}, Filled(16)}), "unknown compression 7"},
        {"OS/2 Huffman", Bmp({64, 2, 2, 1, 1, 3, 0, {}, {0, 0xFFFFFF}, Filled(8)}), "Huffman 1D"},
        {"bit fields at 24 bits",
         Bmp({40, 2, 2, 1, 24, BiBitFields, 0, {0xFF, 0xFF00, 0xFF0000}, {}, Filled(16)}),
         "bit fields need 16 or 32 bits per pixel, not 24"},
        {"empty masks", Bmp({40, 2, 1, 1, 16, BiBitFields, 0, {0, 0, 0}, {}, Filled(4)}),
         "masks are all empty"},
        {"masks beyond the pixel",
         Bmp({40, 2, 1, 1, 16, BiBitFields, 0, {0xF0000, 0xF00000, 0xF000000}, {}, Filled(4)}),
         "masks are all empty"},
        {"red and green overlap",
         Bmp({40, 2, 1, 1, 16, BiBitFields, 0, {0xFF00, 0x0FF0, 0x000F}, {}, Filled(4)}),
         "masks overlap: red 0x0000FF00 and green 0x00000FF0"},
        {"alpha overlaps blue",
         Bmp({40, 1, 1, 1, 32, BiAlphaBitFields, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF00001F}, {}, Filled(4)}),
         "blue 0x000000FF and alpha 0xFF00001F"},
        {"masks cut off", Prefix(Bmp(rgb16), 60), "bit-field masks"},
        {"offset past the end", Bmp(rgb, 5000),
         "pixel data offset 5000 lies beyond the end of the file (70 bytes)"},
        {"offset inside the header", Bmp(rgb, 20),
         "pixel data offset 20 lies inside the header, which ends at 54"},
        {"offset inside the masks", Bmp(rgb16, 60), "inside the header, which ends at 66"},
        {"offset at the end", Bmp(rgb, 70), "there are no pixels"},
        {"pixels cut short", Prefix(good, good.size() - 3), "pixel data is truncated: 14 bytes are needed"},
        {"palette indices cut short", Prefix(Bmp(pal8), Bmp(pal8).size() - 1), "truncated"},
        {"bitmap array without an image", Bytes{'B', 'A', 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', 'M'},
         "bitmap array of 16 bytes is too short"},
    };
    for (const auto& c : cases)
        ExpectRejected(c);
    ExpectRejected(
        {"message in full", Bmp(rgb, 5000),
         "Bitmap image is not valid: pixel data offset 5000 lies beyond the end of the file (70 bytes)"});
    {
        const TOutcome o = DecodeFile(Bmp(rgb, 5000));
        // ExpectRejected only looks for its text within the message; equality also shows that
        // nothing follows it.
        EXPECT_EQ(
            o.Error,
            "Bitmap image is not valid: pixel data offset 5000 lies beyond the end of the file (70 bytes)");
    }
}

TEST(BmpHostile, PackedDibsWithImpossibleSizesAreRejected)
{
    // A packed DIB has no pixel offset to show where the palette ends, so the colour count has to
    // be taken at its word: 4294967295 entries cannot fit. A count of 0 at 8 bits means 2^8 = 256
    // entries, of which this data holds only two.
    const std::vector<TRejectCase> cases = {
        {"empty", Bytes{}, "the header size truncated (4 bytes needed, 0 left)"},
        {"huge colour count", Dib({40, 2, 2, 1, 8, BiRgb, 0xFFFFFFFF, {}, {0, 0xFFFFFF}, Filled(8)}),
         "the palette of 4294967295 entries extends beyond the end of the data"},
        {"default palette missing", Dib({40, 2, 2, 1, 8, BiRgb, 0, {}, {0, 0xFFFFFF}, Filled(8)}),
         "the palette of 256 entries extends beyond"},
        {"pixels missing", Dib({40, 2, 2, 1, 24, BiRgb, 0, {}, {}, {}}), "pixel data is truncated"},
        {"masks missing", Dib({40, 2, 2, 1, 16, BiBitFields}), "bit-field masks"},
    };
    // The second argument sends the bytes to DecodeDib.
    for (const auto& c : cases)
        ExpectRejected(c, true);
}

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. After a
// failure it returns no pixels, so the caller's comparison fails as well and indexes nothing.
std::vector<std::uint32_t> Decoded(const Bytes& file)
{
    const TOutcome o = DecodeFile(file);
    EXPECT_TRUE(o.Image) << o.Error;
    return o.Image ? std::vector<std::uint32_t>(o.Image->Pixels.begin(), o.Image->Pixels.end())
                   : std::vector<std::uint32_t>{};
}

// Indices beyond the palette's entries show as opaque black.
TEST(BmpPalette, IndicesBeyondThePaletteAreOpaqueBlack)
{
    const std::uint32_t black = 0xFF000000u;
    struct TCase
    {
        const char* Name;
        TDib Dib;
        std::vector<std::uint32_t> Expected;
    };
    // Small indices are packed from the high bits down. 0x12, 0x3F at 4 bits are 1, 2, 3, 15, and
    // with three colours the last two lie beyond the palette. 0xA0 at 1 bit starts 1, 0, 1, and
    // the only colour has index 0. 0x1B at 2 bits is 0, 1, 2, 3. The core header has no colour
    // count, so its palette ends where the pixels begin.
    const std::vector<TCase> cases = {
        {"8 bits, 2 colours",
         {40, 4, 1, 1, 8, BiRgb, 2, {}, {0x102030, 0x405060}, {0, 1, 2, 255}},
         {Opaque(0x102030), Opaque(0x405060), black, black}},
        {"4 bits, 3 colours",
         {40, 4, 1, 1, 4, BiRgb, 3, {}, {0x111111, 0x222222, 0x333333}, {0x12, 0x3F, 0, 0}},
         {Opaque(0x222222), Opaque(0x333333), black, black}},
        {"1 bit, 1 colour",
         {40, 3, 1, 1, 1, BiRgb, 1, {}, {0xABCDEF}, {0xA0, 0, 0, 0}},
         {black, Opaque(0xABCDEF), black}},
        {"2 bits, 4 colours",
         {40, 4, 1, 1, 2, BiRgb, 4, {}, {0x000001, 0x000002, 0x000003, 0x000004}, {0x1B, 0, 0, 0}},
         {Opaque(0x000001), Opaque(0x000002), Opaque(0x000003), Opaque(0x000004)}},
        {"core header, short palette",
         {12, 2, 1, 1, 8, BiRgb, 0, {}, {0x0000FF, 0x00FF00}, {1, 7, 0, 0}},
         {Opaque(0x00FF00), black}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Decoded(Bmp(c.Dib)), c.Expected);
    }
}

// A colour count larger than the file holds is cut to the entries before the pixels.
TEST(BmpPalette, OversizedColourCountIsCutToTheEntriesPresent)
{
    // The pixels start at 14 + 40 + 8 = 62, which leaves room for two entries of 4 bytes, so index
    // 2 is already beyond the palette. The fourth byte is row padding.
    TDib d{40, 3, 1, 1, 8, BiRgb, 0xFFFFFFFF, {}, {0x0000FF, 0x00FF00}, {0, 1, 2, 0}};
    EXPECT_EQ(Decoded(Bmp(d)), (std::vector<std::uint32_t>{Opaque(0x0000FF), Opaque(0x00FF00), 0xFF000000u}));
    // With the offset left 0 the pixels would follow 4 Gi entries, which the file does not hold.
    ExpectRejected(
        {"offset 0", Bmp(d, 0), "the palette of 4294967295 entries extends beyond the end of the file"});
    // A pixel offset of 0 otherwise means the pixels follow the palette.
    d.ColorsUsed = 2;
    // The same three pixels as above: with a true count of 2 the start works out to 62 again.
    EXPECT_EQ(Decoded(Bmp(d, 0)),
              (std::vector<std::uint32_t>{Opaque(0x0000FF), Opaque(0x00FF00), 0xFF000000u}));
}

TEST(BmpLayout, RowOrderFollowsTheSignOfTheHeight)
{
    // Two rows of one 24-bit pixel each, padded to four bytes: blue first in the file, then red.
    const Bytes rows = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
    // A 24-bit pixel is stored blue, green, red, so the bytes FF 00 00 are blue.
    const std::uint32_t blue = Opaque(0x0000FF), red = Opaque(0xFF0000);
    // Decoded rows run from the top. A positive height stores the bottom row first, so the second
    // row of the data comes out first; a negative height keeps the order of the data.
    EXPECT_EQ(Decoded(Bmp({40, 1, 2, 1, 24, BiRgb, 0, {}, {}, rows})),
              (std::vector<std::uint32_t>{red, blue}));
    EXPECT_EQ(Decoded(Bmp({40, 1, -2, 1, 24, BiRgb, 0, {}, {}, rows})),
              (std::vector<std::uint32_t>{blue, red}));
    // The last row may lack its padding.
    EXPECT_EQ(Decoded(Bmp({40, 1, 2, 1, 24, BiRgb, 0, {}, {}, Prefix(rows, rows.size() - 1)})),
              (std::vector<std::uint32_t>{red, blue}));
}

// ---------------------------------------------------------------------------------------------------
// Bit fields

std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    // Packs a pixel the way the decoder returns it, red in the lowest byte. The values are not
    // masked, so each must be at most 255.
    return r | g << 8 | b << 16 | a << 24;
}

TEST(BmpBitFields, ChannelsAreScaledToEightBits)
{
    // One pixel decoded with the given masks. HeaderSize matters because it decides whether the
    // header has a place for an alpha mask.
    struct TCase
    {
        const char* Name;
        std::uint32_t HeaderSize, BitCount, Compression;
        std::vector<std::uint32_t> Masks;
        std::uint32_t Pixel;
        std::uint32_t Expected;
    };
    // Masks in the order red, green, blue (, alpha).
    using TMasks = std::vector<std::uint32_t>;
    const TMasks rgb565 = {0xF800, 0x07E0, 0x001F};
    const TMasks rgb555a0 = {0x7C00, 0x03E0, 0x001F, 0};
    const TMasks xrgb8888 = {0xFF0000, 0xFF00, 0xFF};
    const TMasks argb8888 = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const TMasks abgr8888 = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    const TMasks rgb888a4 = {0xFF0000, 0xFF00, 0xFF, 0xF0000000};
    // Each channel is its bits divided by the largest value its mask can hold, times 255, rounded.
    // 0x8401 in 5-6-5 splits into 16, 32 and 1. An empty colour mask gives 0, but an empty or
    // absent alpha mask gives 255. In the last case red's mask lies above the 16 bits of the pixel
    // and is therefore empty, while green and blue are full.
    const std::vector<TCase> cases = {
        {"5-6-5 white", 40, 16, BiBitFields, rgb565, 0xFFFF, Opaque(0xFFFFFF)},
        // 16/31 -> 131.6, 32/63 -> 129.5, 1/31 -> 8.2
        {"5-6-5 mid", 40, 16, BiBitFields, rgb565, 0x8401, Rgba(132, 130, 8, 255)},
        {"default 5-5-5 white", 40, 16, BiRgb, {}, 0x7FFF, Opaque(0xFFFFFF)},
        {"default 5-5-5 ignores the top bit", 40, 16, BiRgb, {}, 0x8000, Opaque(0x000000)},
        {"default 32 bits ignores the top byte", 40, 32, BiRgb, {}, 0x80112233, Opaque(0x112233)},
        {"V4 masks ignored without bit fields", 108, 32, BiRgb, abgr8888, 0x80112233, Opaque(0x112233)},
        {"reordered 8-8-8", 40, 32, BiBitFields, {0xFF, 0xFF00, 0xFF0000}, 0xAA332211, Opaque(0x112233)},
        {"no alpha in a 40-byte header", 40, 32, BiBitFields, xrgb8888, 0x00112233, Opaque(0x112233)},
        {"alpha in a V5 header", 124, 32, BiBitFields, argb8888, 0x80112233, Rgba(0x11, 0x22, 0x33, 0x80)},
        {"alpha in a 56-byte header", 56, 32, BiBitFields, argb8888, 0x00112233, Rgba(0x11, 0x22, 0x33, 0)},
        {"no alpha in a 52-byte header", 52, 32, BiBitFields, xrgb8888, 0x00112233, Opaque(0x112233)},
        // 8/15 -> 136
        {"4-bit alpha bit fields", 40, 32, BiAlphaBitFields, rgb888a4, 0x80FFFFFF, Rgba(255, 255, 255, 136)},
        {"empty alpha mask is opaque", 40, 16, BiAlphaBitFields, rgb555a0, 0x0000, Opaque(0x000000)},
        {"1-bit red", 40, 16, BiBitFields, {0x0001, 0x0002, 0x0004}, 0x0001, Opaque(0xFF0000)},
        // 512/1023 -> 127.6
        {"10-bit green", 40, 32, BiBitFields, {0x3FF00000, 0xFFC00, 0x3FF}, 512 << 10, Rgba(0, 128, 0, 255)},
        // bits 7 and 5 gathered: 0b10 of 2 bits -> 170
        {"mask with a gap", 40, 16, BiBitFields, {0x00A0, 0x0003, 0x0F00}, 0x0080, Rgba(170, 0, 0, 255)},
        {"empty blue mask", 40, 16, BiBitFields, {0xFF00, 0x00FF, 0}, 0xFFFF, Opaque(0xFFFF00)},
        // 2^31 / (2^32 - 1) * 255 -> 127.50000003
        {"32-bit red", 40, 32, BiBitFields, {0xFFFFFFFF, 0, 0}, 0x80000000, Rgba(128, 0, 0, 255)},
        {"masks cut to 16 bits", 40, 16, BiBitFields, {0x1F0000, 0x03E0, 0x001F}, 0xFFFF, Opaque(0x00FFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes pixel;
        // A 16-bit pixel uses the first two of the four bytes; the other two are its row padding.
        Put32(pixel, c.Pixel);
        pixel.resize(4); // one pixel, padded to a whole row
        const TDib d{c.HeaderSize, 1, 1, 1, c.BitCount, c.Compression, 0, c.Masks, {}, pixel};
        EXPECT_EQ(Decoded(Bmp(d)), std::vector<std::uint32_t>{c.Expected});
    }
}

// ---------------------------------------------------------------------------------------------------
// Run-length streams

const std::vector<std::uint32_t> RlePalette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF,
                                               0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// Maps palette indices to the pixels expected from the decoder. The index is not checked, so it
// must be from 0 to 7.
std::vector<std::uint32_t> Colours(const std::vector<int>& indices)
{
    std::vector<std::uint32_t> v;
    for (int i : indices)
        v.push_back(Opaque(RlePalette[std::size_t(i)]));
    return v;
}

// Wraps a stream in a 40-byte header with the eight colours of RlePalette. The colour count is
// written out, because a count of 0 would call for 256 entries at 8 bits.
TDib Rle8(std::int64_t width, std::int64_t height, Bytes stream)
{
    return {40, width,      height,           1, 8, BiRle8, std::uint32_t(RlePalette.size()),
            {}, RlePalette, std::move(stream)};
}

// A 4 x 3 image that uses every escape; index 0 is never painted.
const Bytes EscapeStream = {
    0x03, 0x01,                   // bottom row: three pixels of 1
    0x00, 0x00,                   // end of line
    0x00, 0x03, 0x02, 0x03, 0x01, // absolute run 2, 3, 1
    0xEE,                         // padding to an even length
    0x00, 0x02, 0x00, 0x01,       // delta: up one row, x stays 3
    0x01, 0x03,                   // one pixel of 3
    0x00, 0x01,                   // end of bitmap
    0x04, 0x04,                   // after the end: ignored
};

TEST(BmpRle, EscapesPositionThePixels)
{
    // The expected rows run from the top, the stream from the bottom, so the first run of 1s is in
    // the last group. The absolute run leaves x at 3 in the middle row; the delta moves straight
    // up, and the single 3 lands in the top right corner.
    EXPECT_EQ(Decoded(Bmp(Rle8(4, 3, EscapeStream))),
              Colours({0, 0, 0, 3, /**/ 2, 3, 1, 0, /**/ 1, 1, 1, 0}));
}

TEST(BmpRle, Rle4AlternatesNibblesAndPadsAbsoluteRuns)
{
    // A run takes its two nibbles in turn, so 3 of 0x12 gives 1, 2, 1. Five absolute pixels need
    // 2.5 bytes: the low nibble of 0x70 is unused, and a fourth byte makes the length even. 3 + 5
    // pixels fill the row of 8.
    const Bytes stream = {
        0x03, 0x12,                         // 1, 2, 1
        0x00, 0x05, 0x34, 0x56, 0x70, 0xEE, // absolute 3, 4, 5, 6, 7 and a padding byte
        0x00, 0x00,                         // end of line
        0x08, 0x55,                         // a run of eight 5s
        0x00, 0x01,
    };
    const TDib d{40, 8, 2, 1, 4, BiRle4, std::uint32_t(RlePalette.size()), {}, RlePalette, stream};
    EXPECT_EQ(Decoded(Bmp(d)), Colours({5, 5, 5, 5, 5, 5, 5, 5, /**/ 1, 2, 1, 3, 4, 5, 6, 7}));
}

TEST(BmpRle, Rle24PaintsTrueColourRuns)
{
    // Each pixel is three bytes, blue first, so 10 20 30 becomes 0x302010. The absolute run of 3
    // pixels has 9 bytes and needs one more to reach an even length.
    const Bytes stream = {
        0x01, 0x10, 0x20, 0x30,                                                 // one pixel
        0x00, 0x03, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xEE, // absolute, padded
        0x00, 0x00,                                                             // end of line
        0x02, 0xFF, 0x00, 0x80,                                                 // two pixels
        0x00, 0x01,
    };
    const TDib d{64, 4, 2, 1, 24, Os2Rle24, 0, {}, {}, stream};
    // There is no palette here whose entry 0 could fill the gaps, so pixels the stream leaves out
    // are opaque black.
    const std::uint32_t unpainted = 0xFF000000u;
    EXPECT_EQ(Decoded(Bmp(d)), (std::vector<std::uint32_t>{Opaque(0x8000FF), Opaque(0x8000FF), unpainted,
                                                           unpainted, Opaque(0x302010), Opaque(0x030201),
                                                           Opaque(0x060504), Opaque(0x090807)}));
}

TEST(BmpRle, RunsPastTheEdgeAreClippedAndEscapesPastTheTopEndTheImage)
{
    struct TCase
    {
        const char* Name;
        Bytes Stream;
        std::vector<int> Expected; // palette indices
    };
    // All cases draw on a 2 x 2 image. A run too long for its row is cut and does not wrap, but
    // the bytes of an absolute run are all consumed, or the next command would be read from the
    // wrong place. After a delta beyond the right edge nothing shows until an end of line sets x
    // back to 0. Once the position is above the top row, later runs paint nothing.
    const std::vector<TCase> cases = {
        {"encoded run past the edge", {0x05, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01}, {2, 0, 1, 1}},
        {"absolute run past the edge",
         {0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x01, 0x04},
         {4, 0, 1, 2}},
        {"runs without end of line stay on the row", {0x02, 0x01, 0x02, 0x02, 0x02, 0x03}, {0, 0, 1, 1}},
        {"delta past the right edge",
         {0x00, 0x02, 0x09, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x02},
         {2, 0, 0, 0}},
        {"delta past the top", {0x00, 0x02, 0x00, 0x05, 0x02, 0x01}, {0, 0, 0, 0}},
        {"end of line past the top", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01}, {0, 0, 0, 0}},
        {"largest delta", {0x00, 0x02, 0xFF, 0xFF, 0x02, 0x01}, {0, 0, 0, 0}},
        {"no end of bitmap", {0x01, 0x03}, {0, 0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Decoded(Bmp(Rle8(2, 2, c.Stream))), Colours(c.Expected));
    }
}

// A stream cut anywhere decodes cleanly: what it painted matches the whole stream, the rest is entry 0.
TEST(BmpRle, TruncatedStreamsDecodeWhatIsThere)
{
    // The reference for the cut streams: what a shorter stream paints must agree with this image.
    const std::vector<std::uint32_t> whole = Decoded(Bmp(Rle8(4, 3, EscapeStream)));
    const std::uint32_t unpainted = Opaque(RlePalette[0]);
    std::size_t previouslyPainted = 0;
    // Length 0 is a case of its own: a file without a single stream byte is rejected, so the loop
    // starts at 1.
    ExpectRejected({"no stream at all", Bmp(Rle8(4, 3, {})), "there are no pixels"});
    for (std::size_t n = 1; n <= EscapeStream.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint32_t> part = Decoded(Bmp(Rle8(4, 3, Prefix(EscapeStream, n))));
        ASSERT_EQ(part.size(), whole.size());
        std::size_t painted = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            // The stream never paints index 0 and no other entry has its colour, so the colour
            // alone tells whether a pixel was painted.
            if (part[i] == unpainted)
                continue;
            ++painted;
            EXPECT_EQ(part[i], whole[i]) << "pixel " << i;
        }
        // One more byte may add pixels but must not take back any that a shorter stream had
        // painted.
        EXPECT_GE(painted, previouslyPainted);
        previouslyPainted = painted;
    }
    // The whole stream paints 3 pixels in the bottom row, 3 by the absolute run and 1 after the
    // delta. This also shows that the loop compared real pixels.
    EXPECT_EQ(previouslyPainted, 7u);
}

} // namespace
