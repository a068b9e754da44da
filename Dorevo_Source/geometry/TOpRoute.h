// TOpRoute: the trace visitor of the interference check, which finds and repairs crossing traces
// and traces too near a peg.
#pragma once

#include "geometry/PegOperation.h"

#include <cstdint>
#include <vector>

class CTavrinView;
class LayerPeg;
class LayerReference;
class MoatPassage;

// The interference check of one copper layer, run web by web by Layer::CheckAllTraces: each
// trace it visits is checked for a crossing or a peg too near, and a fault is repaired by a
// detour round a moat of the obstacle, installed through the undo records on the view's design.
// In automatic mode the best detour is installed without asking; otherwise each fault and each
// proposed detour is asked about in the view's router dialog (yes, no, all, quit).
//
// Lives on the stack of one check. Traces whose first peg is on no net are never repaired.
class TOpRoute : public TraceOperation {
public:
    // The router dialog's answers.
    static constexpr long kAnswerYes = -500;
    static constexpr long kAnswerNo = -501;
    static constexpr long kAnswerAll = -502;
    static constexpr long kAnswerQuit = -503;
    // Past this many undo records an automatic run goes back to asking.
    static constexpr uint32_t kAutomaticRecordLimit = 1000;

    // Both flags clear; `automatic` installs the best detour without asking.
    TOpRoute(CTavrinView& view, bool automatic) : view_(&view), automatic_(automatic) {}

    // Checks one trace: a crossing first, then a peg too near it, then another trace too near
    // either of its end pegs (that other trace is the one repaired). One fault per call.
    void Op(Trace& trace) override;
    // Checks the layer's traces against a peg that is not planted on it (the far end of a pad's
    // thermal spoke, hung on a trace of its own), and repairs or asks about the first trace that
    // comes too near.
    void CheckPhantomPeg(LayerPeg& peg, LayerReference& layer);
    // True once a detour was installed or the user quit: the walk of the web ends.
    bool Break() override { return stop_; }
    // Clears the stop and still-working flags before a walk of a web.
    void Reset() {
        stop_ = false;
        stillWorking_ = false;
    }
    // A detour was installed in this walk: the web is walked again.
    bool StillWorking() const { return stillWorking_; }
    bool Automatic() const { return automatic_; }
    // Goes back to asking when Return, Space or Escape is held, or when the undo log holds more
    // than kAutomaticRecordLimit records; returns the number of undo records.
    uint32_t CheckExit();

    // Repairs a trace that comes too near a peg: the two detours of the trace round the peg's own
    // octagon, best first. Nothing when the trace is on no net.
    void Fix(Trace* trace, LayerPeg* peg);
    // Repairs two crossing traces: up to four detours, each trace (when on a net) round the other
    // one's web, best first.
    void Fix(Trace* trace1, Trace* trace2);
    // Ask about the fault first (yes, no, all, quit); yes and all go on to Fix.
    void ManualFix(Trace* trace, LayerPeg* peg);
    void ManualFix(Trace* trace1, Trace* trace2);
    // Asks about one proposed detour: true when the question is settled (installed, or quit),
    // false when the user said no and the next candidate should be asked about.
    bool ManualInstall(MoatPassage& passage);

private:
    // Relaxes and scores the candidates, sorts them best first, and installs or asks about them
    // in that order.
    void TryCandidates(std::vector<MoatPassage>& candidates);
    // Asks the question of the proposal already set in the router dialog, keeping the trouble
    // spot in view; the answer.
    long Ask(int promptIndex);
    // What an answer asks for: yes and all go on (all also answers every later question), quit
    // stops the check, anything else passes this one by.
    enum class Answer { Go, Skip, Quit };
    Answer TakeAnswer(long answer);
    void Install(MoatPassage& passage);

    CTavrinView* view_;
    bool stop_ = false;
    bool stillWorking_ = false;
    bool automatic_;
};
