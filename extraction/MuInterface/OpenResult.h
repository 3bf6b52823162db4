// What opening a document came to, and the one line that says so. The job
// runner, the command line and the window word every refusal the same way.
#pragma once

#include <string>

namespace dvopen {

enum class EOpenResult {
    Opened,
    EngineCannotStart,   // the engine context cannot be made
    NeedsPassword,       // protected, and no password was given
    WrongPassword,       // protected, and the given password was refused
    NotAPdf,             // the file cannot be opened or read as a PDF
    PageCountBeyondFile, // the page tree claims more pages than the file holds
    DamagedPageTree,     // the page tree claims fewer than no pages
};

// The result of an Open / TryPassword code (the page count when >= 0).
EOpenResult OpenResultOf(long code, bool passwordGiven);

// One line for a result ("the password is wrong", ...); empty for Opened.
std::string OpenResultMessage(EOpenResult result);

}  // namespace dvopen
