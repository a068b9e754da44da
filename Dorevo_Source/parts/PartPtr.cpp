// The counted part handle.
#include "parts/PartPtr.h"

#include "parts/Part.h"

#include <cassert>

void PartPtr::Hold(Part* part) {
    if (part != nullptr) {
        ++part->refCount_;
    }
}

void PartPtr::LetGo(Part* part) {
    if (part == nullptr) {
        return;
    }
    if (--part->refCount_ == 0) {
        // The creator's reference is given up only by Destroy: a live part never gets here.
        assert(!part->alive_);
        delete part;
    }
}

PartPtr::PartPtr(Part* part) : part_(part) {
    Hold(part_);
}

PartPtr::PartPtr(Part& part) : part_(&part) {
    Hold(part_);
}

PartPtr::PartPtr(const PartPtr& other) : part_(other.part_) {
    Hold(part_);
}

PartPtr::~PartPtr() {
    LetGo(part_);
}

void PartPtr::Check() const {
    if (part_ != nullptr && !part_->alive_) {
        Part* dead = part_;
        part_ = nullptr;
        LetGo(dead);
    }
}

Part* PartPtr::Ptr() const {
    Check();
    return part_;
}

Part* PartPtr::Live() const {
    return part_ != nullptr && part_->alive_ ? part_ : nullptr;
}

bool PartPtr::operator==(const PartPtr& other) const {
    Check();
    other.Check();
    return part_ == other.part_;
}

bool PartPtr::operator==(const Part* part) const {
    Check();
    return part_ == part;
}

PartPtr& PartPtr::operator=(Part* part) {
    if (part != part_) {
        Part* old = part_;
        // Held before the old one goes: letting go may delete a part that holds this handle.
        Hold(part);
        part_ = part;
        LetGo(old);
    }
    return *this;
}

PartPtr& PartPtr::operator=(PartPtr&& other) noexcept {
    if (&other != this) {
        Part* old = part_;
        part_ = other.part_;
        other.part_ = nullptr;
        // After the move: letting go may delete a part that holds either handle.
        LetGo(old);
    }
    return *this;
}

PartPtr& PartPtr::operator=(const PartPtr& other) {
    return *this = other.part_;
}
