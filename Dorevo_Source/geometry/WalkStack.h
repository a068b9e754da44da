// WalkStack: the pending steps of a walk over a web's pegs and traces.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A last-in, first-out stack whose first `kInline` steps live inside it, in the walker's own
// frame. Most webs are a pad or a short path whose walk keeps one or two steps pending, so most
// walks allocate nothing; a web with many open branches spills into the heap.
template <typename Step, std::size_t kInline = 16> class WalkStack {
public:
    explicit WalkStack(const Step& first) { Push(first); }

    bool Empty() const { return size_ == 0; }

    void Push(const Step& step) {
        if (size_ < kInline) {
            inline_[size_] = step;
        } else {
            spilled_.push_back(step);
        }
        ++size_;
    }

    // Takes the step pushed last off the stack; the stack must not be empty.
    Step Pop() {
        --size_;
        if (size_ < kInline) {
            return inline_[size_];
        }
        const Step step = spilled_.back();
        spilled_.pop_back();
        return step;
    }

private:
    // Left uninitialised: a slot is read only after a push wrote it, and a walk over a pad should
    // not pay for clearing sixteen.
    std::array<Step, kInline> inline_;
    // The steps past the first kInline, in order.
    std::vector<Step> spilled_;
    std::size_t size_ = 0;
};
