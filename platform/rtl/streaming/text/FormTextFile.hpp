// What the text form reader, writer and updater share: the encoding of characters and lines.
#pragma once

#include "FormText.hpp"

// Whether a character may stand inside quotes in the layout's encoding; otherwise it is written #n.
bool CanStoreLiterally(const TFormTextLayout& layout, char16_t c);
// The characters as the layout stores them (UTF-8 with its mark, or the code page's bytes).
std::string EncodeFormText(const String& text, const TFormTextLayout& layout);
String LineEnd(const TFormTextLayout& layout);
