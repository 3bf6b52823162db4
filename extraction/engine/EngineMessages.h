// What the libraries under the engine say on their own (the JPEG decoder's
// "Corrupt JPEG data: ...", Leptonica's "Error in ..."): kept from the
// standard error stream, where a run that succeeds would show them as if
// something had gone wrong, unless the user asks to see them.
#pragma once

#include <string>
#include <vector>

namespace nsDvEngine {

// Routes the libraries' messages here; called once before their first use
// (every engine context calls it).
void RouteEngineMessages();
// One message of a library. Shown on the standard error stream, marked,
// when messages are shown; always kept among the calling thread's last few.
void NoteEngineMessage(const std::string& text);
// The program's choice for the whole run (--verbose), made before any job.
void ShowEngineMessages(bool show);
// The calling thread's kept messages, oldest first; the list is emptied.
std::vector<std::string> TakeEngineMessages();

}  // namespace nsDvEngine
