// The background bitmap dialog as the property editor gets it: created through the class reference
// that the real package module exports, from the module's form resource, owned by Application.
#pragma once

#include "BakBMPEditor.hpp"
#include "BmpFixture.hpp"
#include "HeadlessInput.hpp"
#include "PackageUnderTest.hpp"

#include <memory>
#include <vector>

struct DialogTest : ::testing::Test
{
    DialogTest();
    ~DialogTest() override;

    // Shows the dialog modally with these user actions; returns the modal result.
    int Run(const String& script);
    // Writes a bitmap of that size into the test's folder; pixel (x, y) has red x and green y.
    std::filesystem::path Picture(const std::string& name, int width, int height) const;

    LoadedModule Package{BinFile("zarnplenvo_121DU.bpl")};
    TClass EditorClass = Package.Export<const TMetaClass>("@Zarn_regplenvo@TdvBakBMPEditor@");
    std::unique_ptr<TdvBakBMPEditor> Dialog;
    std::vector<String> Reports; // the event dispatch's reports
    TTestFolder Files;
};
