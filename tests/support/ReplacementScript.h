// Test support for the commands that run the replacement window, headless: answers that click its
// rows as a user would, and a look at the parts it lists while it runs.
#pragma once

#include "design/Design.h"
#include "parts/Part.h"
#include "view/ReplacementWindow.h"

#include "platform/framework/LDialogBox.h"
#include "platform/framework/LPeriodical.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace replacescript {

// The row (from 1) of a type in the window's list of the design's library; 0 when not listed.
inline uint32_t TypeRow(const Design& design, const Part& type) {
    uint32_t row = 0;
    for (const Part* held : design.LibraryByName()) {
        if (held->Name().starts_with('\'')) {
            continue;
        }
        ++row;
        if (held == &type) {
            return row;
        }
    }
    ADD_FAILURE() << "the library lists no type " << type.Name();
    return 0;
}

// Gives the left rows the type of the right list's row: clicks the first row, the others with
// the command key, the type, then Replace.
inline DialogAnswer& Assign(DialogAnswer& answer, const std::vector<uint32_t>& rows,
                            uint32_t typeRow) {
    for (size_t i = 0; i < rows.size(); ++i) {
        answer.ClickCell(ReplacementWindow::kPartsID, rows[i], 1, i == 0 ? 0 : cmdKey);
    }
    return answer.ClickCell(ReplacementWindow::kTypesID, typeRow)
        .Press(ReplacementWindow::kReplaceID);
}

// A step that changes nothing, after which the modal loop spends an idle moment (see Peek).
inline DialogAnswer& Pause(DialogAnswer& answer) {
    return answer.SetText(ReplacementWindow::kLabelID, "");
}

// Reads, at each idle moment of a running replacement window, the names of the parts it lists
// ("(gone)" for a part gone). A script reaches an idle moment through Pause.
class Peek : public LPeriodical {
public:
    Peek() { StartRepeating(); }
    ~Peek() override { StopRepeating(); }
    Peek(const Peek&) = delete;
    Peek& operator=(const Peek&) = delete;

    void SpendTime(const EventRecord&) override {
        auto* window = dynamic_cast<ReplacementWindow*>(StDialogHandler::GetCurrentModalDialog());
        if (window != nullptr && window->Parts() != nullptr) {
            std::vector<std::string> names;
            const ReplaceListTable& parts = *window->Parts();
            for (uint32_t row = 1; row <= parts.CountRows(); ++row) {
                const Part* part = parts.CellAt(row)->part.Ptr();
                names.push_back(part != nullptr ? std::string(part->Name()) : "(gone)");
            }
            seen_.push_back(std::move(names));
        }
        // Due again at once: the headless clock may not move before the next idle moment.
        StartRepeating();
    }

    const std::vector<std::vector<std::string>>& Seen() const { return seen_; }

private:
    std::vector<std::vector<std::string>> seen_;
};

} // namespace replacescript
