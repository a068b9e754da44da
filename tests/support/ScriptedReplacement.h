// Test support for the commands that run the replacement window: a stand-in for the dialog that
// answers from a queue and records the parts it was shown.
#pragma once

#include "view/ReplacementWindow.h"

#include "parts/Part.h"

#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Installs itself as the replacement window for its lifetime. Each run of the window takes the
// next answer: a list of (part, type) pairs for OK, or nullopt for Cancel; with no answer queued
// the test fails and the window cancels.
class ScriptedReplacement {
public:
    using Answer = std::optional<ReplacementWindow::Pairs>;

    ScriptedReplacement() {
        ReplacementWindow::SetHook(
            [this](CTavrinView&, std::list<PartPtr>& parts, ReplacementWindow::Pairs& out) {
                std::vector<std::string> names;
                for (const PartPtr& held : parts) {
                    names.push_back(held.Ptr() != nullptr ? held->Name() : "(gone)");
                }
                shown_.push_back(names);
                if (answers_.empty()) {
                    ADD_FAILURE() << "the replacement window ran with no answer queued";
                    return false;
                }
                Answer answer = std::move(answers_.front());
                answers_.pop_front();
                if (!answer) {
                    return false;
                }
                out.splice(out.end(), *answer);
                return true;
            });
    }
    ~ScriptedReplacement() {
        ReplacementWindow::SetHook(nullptr);
        EXPECT_TRUE(answers_.empty()) << "answers left unused";
    }
    ScriptedReplacement(const ScriptedReplacement&) = delete;
    ScriptedReplacement& operator=(const ScriptedReplacement&) = delete;

    void AnswerOK(ReplacementWindow::Pairs pairs) { answers_.emplace_back(std::move(pairs)); }
    void AnswerCancel() { answers_.emplace_back(std::nullopt); }

    // The names of the parts each run of the window was shown, run by run.
    const std::vector<std::vector<std::string>>& Shown() const { return shown_; }

private:
    std::deque<Answer> answers_;
    std::vector<std::vector<std::string>> shown_;
};
