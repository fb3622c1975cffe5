#include "BakGndFileProperty.hpp"

PUBLISHED_TABLE(TBakGndFileProperty)

void TBakGndFileProperty::Edit() {}

TPropertyAttributes TBakGndFileProperty::GetAttributes() { return {paSubProperties, paDialog}; }
