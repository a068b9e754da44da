// The part editor's members the board view calls, waiting for the editor itself.
#include "view/PartEditWindow.h"

#include <stdexcept>
#include <string>

void PartEditWindow::NotBuiltYet(const char* member) {
    throw std::logic_error(std::string("PartEditWindow::") + member +
                           ": the part editor is not available yet.");
}

PartEditWindow* PartEditWindow::Acquire(CTavrinView*) {
    NotBuiltYet("Acquire");
}

PartEditWindow* PartEditWindow::HasPart(Part*) {
    NotBuiltYet("HasPart");
}

void PartEditWindow::SetParentView(CTavrinView*) {
    NotBuiltYet("SetParentView");
}

void PartEditWindow::ReturnPartType() {
    NotBuiltYet("ReturnPartType");
}

void PartEditWindow::SetPart(Part*) {
    NotBuiltYet("SetPart");
}

void PartEditWindow::SetPartType(Part*) {
    NotBuiltYet("SetPartType");
}

void PartEditWindow::NewPartType(InitialPartTypeInfo&) {
    NotBuiltYet("NewPartType");
}
