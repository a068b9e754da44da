// The interference check's trace visitor: finding faults, building and choosing detours, and
// asking the user about them in the router dialog.
#include "geometry/TOpRoute.h"

#include "design/DoOp.h"
#include "geometry/LayerPeg.h"
#include "geometry/LayerReference.h"
#include "geometry/Moat.h"
#include "geometry/MoatPassage.h"
#include "geometry/Trace.h"
#include "view/BoardCanvas.h"
#include "view/RouterControl.h"

#include "platform/core/LStr255.h"
#include "platform/core/StringLists.h"
#include "platform/framework/Events.h"
#include "platform/framework/UMouseTracking.h"

#include <algorithm>

namespace {

// The prompts of the check (string list 713).
constexpr int kPromptList = 713;
constexpr int kInstallPrompt = 1;
constexpr int kFixPrompt = 2;
constexpr int kCheckingMessage = 3;

// Virtual key codes that stop an automatic run.
constexpr uint8_t kReturnKey = 36;
constexpr uint8_t kSpaceKey = 49;
constexpr uint8_t kEscapeKey = 53;

} // namespace

uint32_t TOpRoute::CheckExit() {
    KeyMap keys{};
    GetKeys(keys);
    if (IsKeyDown(keys, kReturnKey) || IsKeyDown(keys, kSpaceKey) || IsKeyDown(keys, kEscapeKey)) {
        automatic_ = false;
    }
    const uint32_t records = DoOp::UndoCount();
    if (records > kAutomaticRecordLimit) {
        automatic_ = false;
    }
    return records;
}

void TOpRoute::Op(Trace& trace) {
    CheckExit();
    if (!trace.Routable()) {
        return;
    }
    const LayerReference layer = trace.MyLayerReference();
    if (Trace* crossing = layer.FirstCrossingTrace(trace, nullptr)) {
        if (automatic_) {
            Fix(&trace, crossing);
        } else {
            ManualFix(&trace, crossing);
        }
        return;
    }
    if (LayerPeg* near = layer.FirstInterPeg(trace, nullptr)) {
        if (automatic_) {
            Fix(&trace, near);
        } else {
            ManualFix(&trace, near);
        }
        return;
    }
    for (LayerPeg* end : {trace.Peg1(), trace.Peg2()}) {
        if (Trace* other = layer.FirstInterTrace(*end, nullptr)) {
            if (automatic_) {
                Fix(other, end);
            } else {
                ManualFix(other, end);
            }
            return;
        }
    }
}

void TOpRoute::CheckPhantomPeg(LayerPeg& peg, LayerReference& layer) {
    CheckExit();
    Trace* other = layer.FirstInterTrace(peg, nullptr);
    if (other == nullptr) {
        return;
    }
    if (automatic_) {
        Fix(other, &peg);
    } else {
        ManualFix(other, &peg);
    }
}

// ---- Detours ----

void TOpRoute::Fix(Trace* trace, LayerPeg* peg) {
    if (trace == nullptr || peg == nullptr || !trace->Routable()) {
        return;
    }
    Moat moat(*peg, trace->GetWidth(), trace->GetSpacing(), view_);
    moat.MakeSmallMoat();
    moat.FilterStraightSegments();
    std::vector<MoatPassage> candidates(2);
    moat.MakeOverpath(*trace, candidates[0], candidates[1]);
    TryCandidates(candidates);
}

void TOpRoute::Fix(Trace* trace1, Trace* trace2) {
    if (trace1 == nullptr || trace2 == nullptr) {
        return;
    }
    std::vector<MoatPassage> candidates;
    // Each trace on a net gets the two detours round the other trace's web.
    auto detoursOf = [this, &candidates](Trace& moved, Trace& obstacle) {
        if (!moved.Routable()) {
            return;
        }
        Moat moat(*obstacle.Peg1(), moved.GetWidth(), moved.GetSpacing(), view_);
        moat.MakeLargeMoat();
        moat.FilterStraightSegments();
        moat.SetTestView(view_);
        MoatPassage forward;
        MoatPassage backward;
        moat.MakeOverpath(moved, forward, backward);
        candidates.push_back(forward);
        candidates.push_back(backward);
    };
    detoursOf(*trace1, *trace2);
    detoursOf(*trace2, *trace1);
    if (candidates.empty()) {
        return;
    }
    TryCandidates(candidates);
}

void TOpRoute::TryCandidates(std::vector<MoatPassage>& candidates) {
    std::vector<MoatPassagePtr> sorted;
    sorted.reserve(candidates.size());
    for (MoatPassage& candidate : candidates) {
        candidate.RelaxPath();
        candidate.ComputeDeltaDifference();
        sorted.emplace_back(candidate);
    }
    // Equal scores keep the order the candidates were made in, so a run is repeatable.
    std::stable_sort(sorted.begin(), sorted.end());
    for (MoatPassagePtr& candidate : sorted) {
        MoatPassage& passage = candidate();
        if (passage.Size() == 0) {
            // No way round: the fault stays, and the user is shown the next one.
            automatic_ = false;
            return;
        }
        if (automatic_) {
            Install(passage);
            return;
        }
        if (ManualInstall(passage)) {
            return;
        }
    }
}

void TOpRoute::Install(MoatPassage& passage) {
    passage.Install(*view_);
    stop_ = true;
    stillWorking_ = true;
}

// ---- Asking ----

long TOpRoute::Ask(int promptIndex) {
    LStr255 prompt;
    GetIndString(prompt, kPromptList, promptIndex);
    return CanvasOf(*view_).RouterDialogResponse(prompt.StringPtr());
}

bool TOpRoute::ManualInstall(MoatPassage& passage) {
    RouterControl* dialog = CanvasOf(*view_).RouterDialogOn();
    dialog->Reset();
    dialog->SetPassage(&passage);
    dialog->Update(*view_);
    const long answer = Ask(kInstallPrompt);
    dialog->Update(*view_);
    dialog->SetPassage(nullptr);
    switch (TakeAnswer(answer)) {
    case Answer::Go:
        Install(passage);
        return true;
    case Answer::Quit:
        return true;
    case Answer::Skip:
        break;
    }
    return false;
}

TOpRoute::Answer TOpRoute::TakeAnswer(long answer) {
    switch (answer) {
    case kAnswerAll:
        automatic_ = true;
        return Answer::Go;
    case kAnswerYes:
        return Answer::Go;
    case kAnswerQuit:
        stop_ = true;
        stillWorking_ = false;
        return Answer::Quit;
    default:
        return Answer::Skip;
    }
}

void TOpRoute::ManualFix(Trace* trace, LayerPeg* peg) {
    BoardCanvas& canvas = CanvasOf(*view_);
    RouterControl* dialog = canvas.RouterDialogOn();
    dialog->Reset();
    dialog->SetCross1(trace);
    dialog->SetInterPeg(peg);
    dialog->Update(*view_);
    if (!canvas.IsInView(peg->Pos())) {
        canvas.CenterOn(peg->Pos());
        // The proposal follows the board under the overlay.
        dialog->Update(*view_);
    }
    const long answer = Ask(kFixPrompt);
    dialog->Update(*view_);
    dialog->SetCross1(nullptr);
    dialog->SetInterPeg(nullptr);
    if (TakeAnswer(answer) == Answer::Go) {
        Fix(trace, peg);
    }
    LStr255 checking;
    GetIndString(checking, kPromptList, kCheckingMessage);
    canvas.RouterDialogMessage(checking.StringPtr());
}

void TOpRoute::ManualFix(Trace* trace1, Trace* trace2) {
    BoardCanvas& canvas = CanvasOf(*view_);
    RouterControl* dialog = canvas.RouterDialogOn();
    dialog->Reset();
    dialog->SetCross1(trace1);
    dialog->SetCross2(trace2);
    dialog->Update(*view_);
    const bool allInView =
        canvas.IsInView(trace1->Peg1()->Pos()) && canvas.IsInView(trace1->Peg2()->Pos()) &&
        canvas.IsInView(trace2->Peg1()->Pos()) && canvas.IsInView(trace2->Peg2()->Pos());
    if (!allInView) {
        canvas.CenterOn(trace1->Peg1()->Pos());
        dialog->Update(*view_);
    }
    const long answer = Ask(kFixPrompt);
    dialog->Update(*view_);
    dialog->SetCross1(nullptr);
    dialog->SetCross2(nullptr);
    if (TakeAnswer(answer) == Answer::Go) {
        Fix(trace1, trace2);
    }
}
