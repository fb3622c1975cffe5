// Form texts and values that the form suites share.
#pragma once

#include "FormValues.hpp"

#include <string>
#include <vector>

// The dialog of the stream test classes up to the last property of its first child, which has one
// property of each kind: the reader's input and the writer's output begin alike.
inline const std::string DialogWithFirstChild = R"(object Dialog: TStreamRoot
  Caption = 'Pick an image'
  object First: TStreamChild
    Count = -300
    Caption = 'caf'#233
    Enabled = False
    Align = alClient
    Anchors = [fsBold, fsUnderline]
    Ratio = 2.500000000000000000
    Font.Size = 12
    Font.Style = [fsItalic]
    Font.Color = clStreamFace
    Items.Strings = (
      'one'
      'two')
    Glyph.Data = {424D0001}
    OnClick = FirstClick
    Buddy = Second
)";

// A collection item with its order, if it has one, and its properties.
inline TFormCollectionItem Item(bool hasOrder, int order, std::vector<TFormProperty> props)
{
    TFormCollectionItem item;
    item.HasOrder = hasOrder;
    item.Order = order;
    item.Properties = std::move(props);
    return item;
}
