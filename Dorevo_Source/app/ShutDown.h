// The program's end, after its event loop.
#pragma once

#include <memory>

class CPPTavrinApp;

// Tears the program down in order: the documents still open, the undo history, the shared pad
// shapes, the placeholder part types, the interpreter system with every interpreter made from it,
// the menu bar, the framework's idler and repeater queues, its class registrations; then the leak
// report ("Leaks:" and the live counts of traces, pegs, webs and ties, printed only when one is not
// zero); then the application itself.
void ShutDownProgram(std::unique_ptr<CPPTavrinApp> application);
