// A layer's list of webs, linked through the webs.
#include "geometry/WebList.h"

bool WebList::operator==(const std::list<PegWeb*>& webs) const {
    if (webs.size() != size_) {
        return false;
    }
    auto other = webs.begin();
    for (PegWeb* web : *this) {
        if (web != *other++) {
            return false;
        }
    }
    return true;
}

const std::vector<PegWeb*>& WebList::InOrder() const {
    const std::lock_guard made(orderMutex_);
    if (!inOrderKept_) {
        inOrder_.clear();
        inOrder_.reserve(size_);
        for (PegWeb* web = first_; web != nullptr; web = web->listNext_) {
            inOrder_.push_back(web);
        }
        inOrderKept_ = true;
    }
    return inOrder_;
}

void WebList::InsertBefore(PegWeb* before, PegWeb& web) {
    inOrderKept_ = false;
    PegWeb* after = before != nullptr ? before->listPrev_ : last_;
    web.listPrev_ = after;
    web.listNext_ = before;
    (after != nullptr ? after->listNext_ : first_) = &web;
    (before != nullptr ? before->listPrev_ : last_) = &web;
    ++size_;
}

void WebList::Erase(PegWeb& web) {
    inOrderKept_ = false;
    (web.listPrev_ != nullptr ? web.listPrev_->listNext_ : first_) = web.listNext_;
    (web.listNext_ != nullptr ? web.listNext_->listPrev_ : last_) = web.listPrev_;
    web.listPrev_ = nullptr;
    web.listNext_ = nullptr;
    --size_;
}
