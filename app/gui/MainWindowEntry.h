#pragma once
// `docuvane` with no arguments: the main window.
// Returns the application's exit status; 2 when there is no display.
int RunMainWindow(int argc, char** argv);
// True when some display (X11, Wayland or a Qt platform named by the user)
// can carry the window.
bool HaveDisplay();
