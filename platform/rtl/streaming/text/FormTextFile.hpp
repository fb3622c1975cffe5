// What the text form reader, writer and updater share: the encoding of characters and lines.
#pragma once

#include "FormText.hpp"

// Whether a character may stand inside quotes in the layout's encoding; otherwise it is written #n.
bool CanStoreLiterally(const TFormTextLayout& layout, char16_t c);
// The characters as the layout stores them (UTF-8 with its mark, or the code page's bytes).
std::string EncodeFormText(const String& text, const TFormTextLayout& layout);
String LineEnd(const TFormTextLayout& layout);
// The encoding of a file's bytes: UTF-8 after its mark, else the ANSI code page given. Returns where
// the characters start; a UTF-16 mark and a code page that is not supported raise EParserError.
std::size_t ReadFormEncoding(const std::string& bytes, int ansiCodePage, TFormTextLayout& layout);
// The characters of the bytes from `start` on, in the layout's encoding; bytes it cannot read raise
// EParserError naming the line and column.
String DecodeFormText(const std::string& bytes, std::size_t start, const TFormTextLayout& layout);
