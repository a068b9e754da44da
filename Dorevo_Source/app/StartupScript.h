// The start-up script: lines of the command language run once when the program starts, before
// its first window, in an interpreter of their own.
#pragma once

#include "forth/Ficl.h"

#include <filesystem>

// The program's folder in the user's configuration folder: "tavrin-pcb" in $XDG_CONFIG_HOME, or
// in ~/.config; empty when neither can be had.
std::filesystem::path TavrinConfigFolder();

// The start-up script: "TavrinScript.txt" in the configuration folder, else beside the program;
// empty when there is none.
std::filesystem::path StartupScriptFile();

// Runs the file's lines one by one on the interpreter: each line read raw and whole (without its
// line end) and handed to ficlExec. A line that fails does not stop the script; the next one runs
// with whatever the failed one left (definitions, the stack). An empty file runs one empty line.
// A file that cannot be opened runs nothing; a file that cannot be read further ends the script.
// Returns the lines run.
int RunScriptLines(FICL_VM* vm, const std::filesystem::path& file);

// Runs the start-up script, when there is one, in a new interpreter without a design window,
// with the command line's step budget, so that a line that loops for ever ends and start-up goes
// on. Returns that interpreter (the interpreter system owns it and frees it with itself), or
// null when there is no script.
FICL_VM* RunStartupScript();
