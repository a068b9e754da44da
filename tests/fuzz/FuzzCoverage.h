// What a fuzz target's inputs are judged by: the coverage of the code each input steers, not of
// the set-up every input repeats.
//
// A target that reads a starting design, or gives a window back its state as made, before every
// input runs the same thousands of edges for every input. libFuzzer learns nothing from them, yet
// its bookkeeping (the frequency of every feature an input hits, the rare-feature list, each
// corpus input's energy) costs per feature hit, and that set-up was most of each input's
// features. It cannot be left out of the instrumentation instead: the starting design is read by
// the very readers the input is then fed to.
#pragma once

namespace fuzzcoverage {

// Forgets the coverage of what ran so far in this input: called once the set-up is done, so that
// libFuzzer sees only what follows (the input's own read or edit, and the teardown).
void ForgetSetUp();

// Sets the coverage so far aside (SetAside) and gives it back (PutBack), forgetting what ran
// between: for the set-up a target does at the end of one input for the next (reading the next
// input's starting design where the input let the last one go), which must count for neither.
void SetAside();
void PutBack();

} // namespace fuzzcoverage
