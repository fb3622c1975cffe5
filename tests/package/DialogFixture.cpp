/*
 * Creates the dialog through the package's exported class, plays scripts on it and writes pictures
 * for it to load. Messages from the event dispatch collect in Reports.
 */
#include "DialogFixture.hpp"

DialogTest::DialogTest()
{
    TObject* created = EditorClass->Create(Application);
    EXPECT_EQ(created->ClassType(), EditorClass);
    Dialog.reset(static_cast<TdvBakBMPEditor*>(created));
    HeadlessInput::SetReportSink([this](const String& line) { Reports.push_back(line); });
}

DialogTest::~DialogTest()
{
    // The sink captures this fixture, so it must go before Reports is destroyed.
    HeadlessInput::SetReportSink(nullptr);
    HeadlessInput::Clear();
}

int DialogTest::Run(const String& script)
{
    HeadlessInput::Load(script);
    const int result = Dialog->ShowModal();
    EXPECT_EQ(HeadlessInput::Remaining(), 0) << "the dialog ended before the script did";
    return result;
}

std::filesystem::path DialogTest::Picture(const std::string& name, int width, int height) const
{
    // Colours repeat every 256 pixels: column 300 has red 44.
    return Files.Write(name, MakeBmp(width, height, [](int x, int y) {
                           return static_cast<std::uint32_t>(x & 0xFF) | static_cast<std::uint32_t>(y & 0xFF)
                                                                             << 8;
                       }));
}
