// The background bitmap dialog of the real package module, shown modally with the OS's windows
// while a driver thread plays the user: it waits for the window, acts and looks through the OS,
// and must end the dialog; a driver that leaves it open fails the test and closes it.
#pragma once

#include "BakBMPEditor.hpp"
#include "BmpFixture.hpp"
#include "PackageUnderTest.hpp"
#include "Win32Controls.hpp"
#include "WindowBackend.hpp"
#include "WindowDriver.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

constexpr const wchar_t* DialogCaption = L"Dravon Background Bitmap";

struct DialogWindowTest : ::testing::Test
{
    DialogWindowTest();
    ~DialogWindowTest() override;

    // Shows the dialog modally; the driver runs on its own thread with the dialog's window. Returns
    // the modal result.
    int Run(const std::function<void(HWND form)>& driver);

    // A bitmap file in the test's folder; pixel (x, y) has red x, green y and blue 0x80.
    std::filesystem::path Picture(const std::string& name, int width, int height) const;
    static std::uint32_t PicturePixel(int x, int y);

    // In the driver: Load Bitmap, and the open-file dialog answered with this file.
    static void LoadThroughOpenDialog(HWND form, const std::filesystem::path& file);
    // The client point at the middle of a control.
    static POINT Middle(const TControl& control);

    LoadedModule Package{BinFile("zarnplenvo_121DU.bpl")};
    TClass EditorClass = Package.Export<const TMetaClass>("@Zarn_regplenvo@TdvBakBMPEditor@");
    std::unique_ptr<TdvBakBMPEditor> Dialog;
    TTestFolder Files;
};
