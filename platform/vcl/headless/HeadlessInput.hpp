// The headless window backend: no windows. The modal loop takes the user's actions from an input
// script, one action a line ('#' comments and blank lines are ignored):
//
//   click NAME      a speed button's OnClick, or a check box, which toggles it
//   type NAME TEXT  sets the text of an edit box or of an editable combo box; TEXT is everything
//                   after the one blank behind NAME, and may be empty or hold blanks
//   choose NAME ITEM  selects the combo box item whose text is ITEM (the rest of the line)
//   close           the title bar's close button: the form's Close
//   answer FILE     what the next open-file dialog returns: FILE is chosen
//   answer cancel   the next open-file dialog is cancelled
//
// An open-file dialog takes the oldest answer given before it, or else the next line, which must be
// an answer. A line the backend cannot perform, and a script that runs out before the form or the
// open-file dialog is done, raise EInputScriptError naming the line: the loop never waits.
#pragma once

#include "GraphicsErrors.hpp"
#include "VclApi.hpp"

#include <functional>

VCL_EXCEPTION(EInputScriptError, EInvalidOperation);

namespace HeadlessInput {

// Installs a script for the next ShowModal calls, replacing what is left of an earlier one. An
// unknown action or one without its arguments raises EInputScriptError naming its line.
VCL_API void Load(const String& script);
// The same from a UTF-8 text file of at most 1 MiB.
VCL_API void LoadFromFile(const String& fileName);
// Drops the actions not yet taken.
VCL_API void Clear();
// The actions not yet taken, answers waiting for an open-file dialog included.
VCL_API int Remaining();

// Where the report of an exception that left a handler goes: one line, without a line break. An
// empty sink writes to the standard error stream.
using TReportSink = std::function<void(const String& line)>;
VCL_API void SetReportSink(TReportSink sink);

} // namespace HeadlessInput
