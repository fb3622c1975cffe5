// The property editor of a chart's background image: a dialog button and sub-properties.
#pragma once

#include "DesignEditors.hpp"

class TBakGndImg;

class TBakGndFileProperty : public TClassProperty
{
    PUBLISHED_CLASS(TBakGndFileProperty, TClassProperty);

public:
    TBakGndFileProperty() = default;
    void Edit() override;
    TPropertyAttributes GetAttributes() override;

private:
    // The edited image object, fetched afresh for every use: no reference outlives ShowModal.
    TBakGndImg* Image();
};
