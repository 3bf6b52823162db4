/*
 * Turns the number an open attempt gives back into a result value, and that value into an English
 * sentence to report.
 */
#include "MuInterface/OpenResult.h"

#include "MuInterface/MuInterface.h"

namespace dvopen {

EOpenResult OpenResultOf(long code, bool passwordGiven) {
    // Zero and positive codes all count as opened, so the switch sees negative codes only.
    if (code >= 0) return EOpenResult::Opened;
    switch (code) {
    case CMuInterface::emOpenNoContext: return EOpenResult::EngineCannotStart;
    case CMuInterface::emOpenBadPassword:
        // One engine code gives two results: only the caller knows whether a password was
        // supplied.
        return passwordGiven ? EOpenResult::WrongPassword : EOpenResult::NeedsPassword;
    case CMuInterface::emOpenPageCountBeyondFile: return EOpenResult::PageCountBeyondFile;
    case CMuInterface::emOpenDamagedPageTree: return EOpenResult::DamagedPageTree;
    default: return EOpenResult::NotAPdf;
    }
}

std::string OpenResultMessage(EOpenResult result) {
    switch (result) {
    case EOpenResult::Opened: return {};
    case EOpenResult::EngineCannotStart: return "the PDF engine could not start";
    case EOpenResult::NeedsPassword: return "the file is protected by a password and none was given";
    case EOpenResult::WrongPassword: return "the password is wrong";
    case EOpenResult::NotAPdf: return "the file could not be opened as a PDF (damaged, or not a PDF)";
    case EOpenResult::PageCountBeyondFile:
        return "the file claims more pages than it holds (damaged, or not a PDF)";
    case EOpenResult::DamagedPageTree: return "the file's page tree is damaged (its page count is out of range)";
    }
    // Reached only by a value outside the cases above; without a default, compilers can warn when
    // a new enumerator lacks its sentence.
    return {};
}

}  // namespace dvopen
