// Input scripts of the headless backend: parsed into actions when installed.
#pragma once

#include "SysUtils.hpp"

#include <deque>

enum class TScriptVerb
{
    Click,
    Type,
    Choose,
    Close,
    Answer
};

struct TScriptAction
{
    int Line = 0;
    TScriptVerb Verb = TScriptVerb::Close;
    String Control;      // click, type, choose
    String Text;         // type: the text; choose: the item; answer: the file
    bool Cancel = false; // answer cancel
    String Source;       // the line as written, for messages
};

// Raises EInputScriptError with "Input script line N: " and the reason.
[[noreturn]] void ScriptError(int line, const String& reason);

// The actions of a script's text, in order; raises EInputScriptError for a line it cannot parse.
std::deque<TScriptAction> ParseInputScript(const String& text);
