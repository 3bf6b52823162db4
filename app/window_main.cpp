// docuvane-window: the main window. `docuvane` with no arguments starts it
// (app/main.cpp), so that the command line never loads the window toolkit.
#include "app/gui/MainWindowEntry.h"

int main(int argc, char** argv) { return RunMainWindow(argc, argv); }
