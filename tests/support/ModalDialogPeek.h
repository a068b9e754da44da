// Test support for modal dialogs answered from the headless script: what a dialog shows while it
// runs. Queue a step that changes nothing (a value set on a static text) before the answer's
// button: the modal loop then spends an idle moment, in which the peek reads the panes' texts.
#pragma once

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LPeriodical.h"

#include <string>
#include <utility>
#include <vector>

class ModalDialogPeek : public LPeriodical {
public:
    // Reads the texts of these panes of the running modal dialog ("(none)" for a pane it lacks).
    explicit ModalDialogPeek(std::vector<PaneIDT> panes) : panes_(std::move(panes)) {
        StartRepeating();
    }
    ~ModalDialogPeek() override { StopRepeating(); }
    ModalDialogPeek(const ModalDialogPeek&) = delete;
    ModalDialogPeek& operator=(const ModalDialogPeek&) = delete;

    void SpendTime(const EventRecord&) override {
        LDialogBox* dialog = StDialogHandler::GetCurrentModalDialog();
        if (dialog == nullptr) {
            return;
        }
        std::vector<std::string> texts;
        for (PaneIDT id : panes_) {
            std::string text = "(none)";
            if (LPane* pane = dialog->FindPaneByID(id)) {
                pane->GetDescriptor(text);
            }
            texts.push_back(text);
        }
        seen_.push_back(std::move(texts));
        // Due again at once: the headless clock may not move before the next dialog's idle moment.
        StartRepeating();
    }

    // The texts read, one list per idle moment of a modal dialog.
    const std::vector<std::vector<std::string>>& Seen() const { return seen_; }

private:
    std::vector<PaneIDT> panes_;
    std::vector<std::vector<std::string>> seen_;
};
