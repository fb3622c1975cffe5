// A designed component kept in a text form file: read into a live component, written back.
#pragma once

#include "Classes.hpp"
#include "FormText.hpp"

#include <string>

// The file decoded (in `codePage` unless it starts with a UTF-8 byte-order mark) and parsed;
// raises EReadError naming the file for a file that cannot be read, decoded or parsed, that is
// not a regular file or that is larger than 16 MiB. `bytes`, when given, receives what was read,
// for WriteFormFile to see whether the file changed since.
TTextFormFile ReadFormFile(const String& path, int codePage = DefaultAnsiCodePage,
                           std::string* bytes = nullptr);

// Gives `component` the object's name and properties. The object's class must be the
// component's; raises EReadError naming the file otherwise and for what the reader rejects.
void LoadComponent(TComponent* component, const TFormObject& form, const String& path);

// The component as the form writer writes it.
TFormObject FormOf(TComponent* component);

// The form as the writer writes it in the layout, once it has been read back to the same tree;
// raises EWriteError otherwise, and when the writer refuses it.
std::string WholeFormText(const TFormObject& form, const TFormTextLayout& layout = {});

// The file's text with what changed from `before` to `after` (writings of the components read
// from it): only the changed properties differ, when that update reads back to the file's tree
// with exactly those changes. Otherwise (components added or removed, say) the whole of `after`
// in the file's encoding and line ends, which must read back to `after`; raises EWriteError when
// it does not or cannot be written, and nothing is to be written then.
std::string UpdatedFormText(const TTextFormFile& file, const TFormObject& before, const TFormObject& after);

// Raises EWriteError naming the file when WriteFormFile would refuse it as it is now (see
// CheckFileReplaceable): to be asked before an edit that the refusal would lose.
void CheckFormFileWritable(const String& path);

// Replaces the file's contents with the text (see ReplaceFileContents: through an exclusive
// temporary file beside it, keeping its mode, owner and group, through a link to its target, in
// place for a file with other names; a read-only file, one this user may not write and, with
// `readBefore`, one that no longer holds those bytes are refused). Raises EWriteError naming the
// file and the reason.
void WriteFormFile(const String& path, const std::string& text, const std::string* readBefore = nullptr);
