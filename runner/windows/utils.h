#pragma once

#include <string>
#include <vector>

namespace velu::runner {

// Opens a console of its own and points the standard streams at it.
void openDebugConsole();

// The command line's arguments after the program name, as UTF-8; no argument is
// interpreted here.
std::vector<std::string> entryArguments();

// UTF-8 of at most 32767 UTF-16 code units; text that is not valid UTF-16 (an
// unpaired surrogate) gives the empty string.
std::string toUtf8(const wchar_t* text);

}  // namespace velu::runner
