// Components on the clipboard as the IDE puts them there: the text form of each copied component
// ("object Dravon1: TDravon ... end"), one after another, which a text editor shows as it is and
// any form takes back.
#pragma once

#include "FormValues.hpp"

#include <vector>

class TComponent;

// The text of the objects, each as the text form writer writes it, in their order.
String ComponentsText(const std::vector<TFormObject>& objects);
// The objects of such a text; raises EParserError for text that is not a list of objects. At most
// MaxPastedComponents are taken; more raise EParserError too.
std::vector<TFormObject> ParseComponentsText(const String& text);
constexpr std::size_t MaxPastedComponents = 10000;

// The name as it is when the owner has no component of it; otherwise its stem (the name without
// the digits it ends in) with the first number that is free: "Dravon1" gives "Dravon2" next to
// Dravon1. `taken` holds further names to avoid (those pasted before it).
String UniqueComponentName(const TComponent& owner, const String& wanted,
                           const std::vector<String>& taken = {});
