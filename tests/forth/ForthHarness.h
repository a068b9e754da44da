// A system and VM for interpreter tests, with the text output and the stack captured.
#pragma once

#include "forth/Ficl.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// ForthHarness owns a system; each VM it makes writes its output into a Capture reached through
// the VM's user pointer.
class ForthHarness {
public:
    struct Capture {
        // Every piece the VM delivered: its text and whether it ended a line.
        std::vector<std::pair<std::string, bool>> pieces;

        // The pieces joined, with "\n" after each that ended a line.
        std::string Text() const {
            std::string text;
            for (const auto& [piece, newline] : pieces) {
                text += piece;
                if (newline) {
                    text += '\n';
                }
            }
            return text;
        }
    };

    explicit ForthHarness(int cells = 10000) : system_(ficlInitSystem(cells)) {
        vm = NewVm(capture);
    }
    ~ForthHarness() { ficlTermSystem(system_); }
    ForthHarness(const ForthHarness&) = delete;
    ForthHarness& operator=(const ForthHarness&) = delete;

    FICL_SYSTEM* System() { return system_; }

    FICL_VM* NewVm(Capture& into) {
        FICL_VM* made = ficlNewVM(system_);
        vmSetUserPointer(made, &into);
        vmSetTextOut(made, &ForthHarness::TextOut);
        return made;
    }

    // Runs the lines in turn on `on` (the main VM by default); returns the last status.
    int Run(const std::vector<std::string>& lines, FICL_VM* on = nullptr) {
        int status = FICL_OK;
        for (const std::string& line : lines) {
            status = ficlExec(on != nullptr ? on : vm, line);
        }
        return status;
    }
    int Run(std::string_view line, FICL_VM* on = nullptr) {
        return ficlExec(on != nullptr ? on : vm, line);
    }

    // Empties the data stack; returns it bottom first.
    static std::vector<FICL_INT> TakeStack(FICL_VM* from) {
        std::vector<FICL_INT> stack(static_cast<std::size_t>(stackDepth(from)));
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            *it = stackPopINT(from);
        }
        return stack;
    }
    std::vector<FICL_INT> TakeStack() { return TakeStack(vm); }

    Capture capture;
    FICL_VM* vm = nullptr;

private:
    static void TextOut(FICL_VM* from, const char* text, int newline) {
        static_cast<Capture*>(vmGetUserPointer(from))->pieces.emplace_back(text, newline != 0);
    }

    FICL_SYSTEM* system_;
};
