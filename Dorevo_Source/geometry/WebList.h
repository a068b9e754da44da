// WebList: a layer's list of webs, linked through the webs themselves.
#pragma once

#include "geometry/PegWeb.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <vector>

// The webs of a layer in order. The links live in the webs (PegWeb's list links), so listing a
// web costs no allocation: a board holds hundreds of thousands of webs, and a list node of its own
// for each would add a quarter to their memory. A web is on at most one list. As with a linked
// list, iterators stay valid while other webs are listed or taken off, and a web listed at the
// end during a walk is met by it. Only the layer edits its list.
class WebList {
public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = PegWeb*;
        using difference_type = std::ptrdiff_t;
        using pointer = PegWeb* const*;
        using reference = PegWeb*;

        const_iterator() = default;
        PegWeb* operator*() const { return web_; }
        const_iterator& operator++() {
            web_ = web_->listNext_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        // Back from the end reaches the last web.
        const_iterator& operator--() {
            web_ = web_ != nullptr ? web_->listPrev_ : list_->last_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return web_ == other.web_; }

    private:
        friend class WebList;
        const_iterator(const WebList* list, PegWeb* web) : list_(list), web_(web) {}

        const WebList* list_ = nullptr;
        PegWeb* web_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = PegWeb*;
    using size_type = std::size_t;

    WebList() = default;
    // The webs still listed are left unlisted.
    ~WebList() { Clear(); }
    WebList(const WebList&) = delete;
    WebList& operator=(const WebList&) = delete;

    const_iterator begin() const { return {this, first_}; }
    const_iterator end() const { return {this, nullptr}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The first and last webs; the list must not be empty.
    PegWeb* front() const { return first_; }
    PegWeb* back() const { return last_; }
    // Whether the list holds the same webs as `webs`, in the same order.
    bool operator==(const std::list<PegWeb*>& webs) const;
    // The webs in order, as one array kept until the list is next edited: a redraw of the whole
    // board takes every web in order, and following the links costs it a cache miss a web. Made
    // by the first caller after an edit; threads may ask at once, and the answer holds until the
    // next edit, which must not come while one reads it.
    const std::vector<PegWeb*>& InOrder() const;

    // ---- Edits (the layer's) ----

    // Lists an unlisted web before `before` (a web on this list), at the end for null.
    void InsertBefore(PegWeb* before, PegWeb& web);
    void PushBack(PegWeb& web) { InsertBefore(nullptr, web); }
    // Takes a web on this list off it.
    void Erase(PegWeb& web);
    // Takes every web off the list.
    void Clear() {
        ClearEach([](PegWeb&) {});
    }
    // Takes every web off the list at once and then hands each, in order and unlinked, to
    // `leave`, which may free it: no web is unlinked from its neighbours one by one.
    // The webs are taken from the array of InOrder when it is kept, rather than through their
    // links: the links wait for one web after the other, the array lets the next ones load
    // meanwhile.
    template <typename Leave> void ClearEach(Leave leave) {
        if (inOrderKept_ && !inOrder_.empty()) {
            std::vector<PegWeb*> webs;
            webs.swap(inOrder_);
            ClearEach(webs, leave);
            return;
        }
        PegWeb* web = first_;
        inOrderKept_ = false;
        inOrder_ = {};
        first_ = nullptr;
        last_ = nullptr;
        size_ = 0;
        while (web != nullptr) {
            PegWeb* next = web->listNext_;
            web->listPrev_ = nullptr;
            web->listNext_ = nullptr;
            leave(*web);
            web = next;
        }
    }
    // The same, handing over the webs of `webs`, which holds every listed web once, in any order:
    // for a caller that found them otherwise (from their roots in a strip index), sparing the
    // walk of the links.
    template <typename Leave> void ClearEach(const std::vector<PegWeb*>& webs, Leave leave) {
        assert(webs.size() == size_ && "every listed web is handed over once");
        inOrderKept_ = false;
        inOrder_ = {};
        first_ = nullptr;
        last_ = nullptr;
        size_ = 0;
        constexpr std::size_t kAhead = 8;
        for (std::size_t at = 0; at < webs.size(); ++at) {
            if (at + kAhead < webs.size()) {
                __builtin_prefetch(webs[at + kAhead]);
            }
            webs[at]->listPrev_ = nullptr;
            webs[at]->listNext_ = nullptr;
            leave(*webs[at]);
        }
    }

private:
    PegWeb* first_ = nullptr;
    PegWeb* last_ = nullptr;
    std::size_t size_ = 0;
    mutable std::mutex orderMutex_;
    mutable std::vector<PegWeb*> inOrder_;
    mutable bool inOrderKept_ = false; // inOrder_ holds the list as it is
};
