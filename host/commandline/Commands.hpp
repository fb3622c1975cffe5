// The host's commands; each prints its result and returns the exit code.
#pragma once

#include "CodePages.hpp"
#include "System.hpp"

#include <functional>

struct TOptions
{
    bool Json = false;
    bool Trace = false;
    String Input;                       // --input: the user's actions for the headless backend
    String Form;                        // --form: a text form file that holds the component
    int CodePage = DefaultAnsiCodePage; // --code-page: of a form file without a byte-order mark
    String Rgba;                        // --rgba: where the picture command writes the pixels
};

// Runs a command; an exception out of it becomes a message on stderr and exit code 1.
int RunCommand(const std::function<int()>& command);

int InfoCommand(const String& package, const TOptions& options);
int LoadCommand(const String& package, const TOptions& options);
// Loads a picture as the dialog's preview does and prints its dimension text "W  X  H"; with --rgba
// it also writes the pixels as 8-bit R, G, B, A, rows top first.
int PictureCommand(const String& file, const TOptions& options);
