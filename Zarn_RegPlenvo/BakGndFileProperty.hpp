// The property editor of a chart's background image: a dialog button and sub-properties.
#pragma once

#include "DesignEditors.hpp"

class TBakGndFileProperty : public TClassProperty {
    PUBLISHED_CLASS(TBakGndFileProperty, TClassProperty);

public:
    TBakGndFileProperty() = default;
    void Edit() override;
    TPropertyAttributes GetAttributes() override;
};
