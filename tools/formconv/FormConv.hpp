// The form converter's work, apart from its main so that tests run it on files of their own:
//   formconv [--code-page N] [--resource] TEXT_IN BINARY_OUT
//   formconv --to-text BINARY_IN TEXT_OUT
// A text file without a byte-order mark is read in ANSI code page N (1252 unless given; 1250 and
// 1251 too). --resource writes the binary form as a binary form file on disk is kept: after a
// resource header named by the root's class. A binary input is read with or without that header.
#pragma once

#include <string>
#include <vector>

// The exit code: 0 when converted, 1 when the conversion failed (the output file removed), 2 for a
// wrong command line. What went wrong goes to `error`, one message a line.
int RunFormConv(const std::vector<std::string>& args, std::string& error);
