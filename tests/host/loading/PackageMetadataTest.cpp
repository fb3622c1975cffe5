// The metadata readers on the real package and on hostile bytes.
#include "PackageHost.hpp"

#include <gtest/gtest.h>

TEST(PackageMetadata, ReadsTheRealPackage)
{
    const TPackageMetadata md = ReadPackageMetadata(UTF8Decode(BPL_BIN "/zarnplenvo_121DU.bpl"));
    EXPECT_EQ(md.Description, u"Zarn Plenvo 12.1/LE");
    EXPECT_EQ(md.Options.Description, md.Description);
    // Bytes 0, 0, 0x30, 0x4C in the hand-made records below are this same value, stored low byte
    // first.
    EXPECT_EQ(md.Info.Flags, 0x4C300000u);
    EXPECT_TRUE(md.Info.IsPackage());
    EXPECT_FALSE(md.Info.DesignOnly());
    EXPECT_FALSE(md.Info.RunOnly());
    EXPECT_EQ(md.Info.Producer(), 3u);
    // The count must hold before entries 0 and 5 are indexed, hence ASSERT and not EXPECT.
    ASSERT_EQ(md.Info.Requires.size(), 6u);
    EXPECT_EQ(md.Info.Requires[0].Name, u"zarnplenvo_rt_121DU.bpl");
    EXPECT_EQ(md.Info.Requires[5].Name, u"vcl270.bpl");
    ASSERT_EQ(md.Info.Contains.size(), 3u);
    EXPECT_EQ(md.Info.Contains[0].Flags, 3);
    EXPECT_EQ(md.Info.Contains[1].Name, u"Zarn_RegPlenvo");
    for (const auto& r : md.Info.Requires)
        EXPECT_EQ(r.Hash, PackageNameHash(r.Name)) << UTF8Encode(r.Name);
    EXPECT_EQ(md.Info.Package.Name, u"zarnplenvo_121DU");
    EXPECT_EQ(md.Targets, 3);
    EXPECT_EQ(VersionText(md.Version.FileVersion), u"10.7.0.1");
    ASSERT_EQ(md.Version.StringTables.size(), 1u);
    EXPECT_EQ(md.Version.StringTables[0].Key, u"040904E4");
    ASSERT_EQ(md.Version.StringTables[0].Strings.size(), 6u);
    EXPECT_EQ(md.Version.StringTables[0].Strings[2],
              (std::pair<String, String>{u"FileVersion", u"12.1.0.1"}));
    // Language in the low word, code page in the high one: 1252 is 0x04E4, so the value is
    // 0x04E40409, the two halves of the key 040904E4 swapped.
    EXPECT_EQ(md.Version.Translations, (std::vector<std::uint32_t>{0x0409 | 1252u << 16}));
}

TEST(PackageMetadata, HashIgnoresCase)
{
    EXPECT_EQ(PackageNameHash(u"vcl270.bpl"), PackageNameHash(u"VCL270.BPL"));
    EXPECT_NE(PackageNameHash(u"vcl270.bpl"), PackageNameHash(u"rtl270.bpl"));
}

TEST(PackageMetadata, HostileBytesRaiseAndNeverOverrun)
{
    // Flags, then a count that claims far more entries than the bytes hold.
    const std::uint8_t hugeCount[] = {0, 0, 0x30, 0x4C, 0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 0};
    EXPECT_THROW(ParsePackageInfo(hugeCount, sizeof hugeCount), EPackageError);
    // The count of one is honest here, but the name "ab" runs to the end of the bytes without its
    // closing zero.
    const std::uint8_t unterminated[] = {0, 0, 0x30, 0x4C, 1, 0, 0, 0, 7, 'a', 'b'};
    EXPECT_THROW(ParsePackageInfo(unterminated, sizeof unterminated), EPackageError);
    // Every prefix of a valid record is refused cleanly.
    std::vector<std::uint8_t> valid = {0, 0, 0x30, 0x4C, 1, 0, 0,   0, 5, 'a', 0,
                                       1, 0, 0,    0,    3, 5, 'u', 0, 6, 'p', 0};
    EXPECT_NO_THROW(ParsePackageInfo(valid.data(), valid.size()));
    for (std::size_t n = 0; n < valid.size(); ++n) {
        // Each prefix, from 0 to 21 of the 22 bytes, gets its own vector, so a read past its end
        // cannot quietly find the rest of the valid record.
        std::vector<std::uint8_t> prefix(valid.begin(), valid.begin() + static_cast<long>(n));
        EXPECT_THROW(ParsePackageInfo(prefix.data(), prefix.size()), EPackageError) << n;
    }
    // The leading length word is 0x7FFF, 32767 bytes claimed where only 10 exist.
    const std::uint8_t badVersion[] = {0xFF, 0x7F, 0, 0, 0, 0, 'V', 0, 0, 0};
    EXPECT_THROW(ParseVersionInfo(badVersion, sizeof badVersion), EPackageError);
    const std::uint8_t noNul[] = {'a', 0, 'b', 0};
    EXPECT_THROW(ParseDescription(noNul, sizeof noNul), EPackageError);
    const std::uint8_t shortOptions[] = {1, 0, 0, 0, 0, 0, 0, 0, 200, 'x'};
    EXPECT_THROW(ParsePackageOptions(shortOptions, sizeof shortOptions), EPackageError);
}
