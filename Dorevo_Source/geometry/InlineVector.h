// InlineVector: a short list of plain values kept inside its owner, for the many small lists of a
// board's objects (a pin's pads, one per layer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Up to `N` values stand in the object itself; past that they move to one heap block that grows
// by doubling. A board holds tens of thousands of pins, each with a list of a few pads: as
// std::vector each list was a heap block of its own (its header and rounding included) and a
// vector's three pointers besides. Only trivially copyable values, moved as bytes. Iterators are
// pointers and stay good until the list grows or shrinks.
template <typename T, std::size_t N> class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");
    static_assert(N > 0, "at least one value in place");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(const InlineVector& other) { Append(other.begin(), other.size()); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            size_ = 0;
            Append(other.begin(), other.size());
        }
        return *this;
    }
    ~InlineVector() {
        if (OnHeap()) {
            std::free(heap_);
        }
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return Data(); }
    T* end() { return Data() + size_; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + size_; }
    T& operator[](std::size_t at) { return Data()[at]; }
    const T& operator[](std::size_t at) const { return Data()[at]; }
    T& back() { return Data()[size_ - 1]; }
    const T& back() const { return Data()[size_ - 1]; }

    void push_back(const T& value) {
        // The value may stand in this list: copied before the list grows.
        const T copy = value;
        Reserve(std::size_t{size_} + 1);
        Data()[size_++] = copy;
    }
    // Puts `value` before `at`; answers where it now stands.
    T* insert(const T* at, const T& value) {
        const std::size_t place = static_cast<std::size_t>(at - begin());
        const T copy = value;
        Reserve(std::size_t{size_} + 1);
        T* data = Data();
        std::memmove(data + place + 1, data + place, (size_ - place) * sizeof(T));
        data[place] = copy;
        ++size_;
        return data + place;
    }
    // Takes out the value at `at`; answers where the next one now stands.
    T* erase(const T* at) {
        const std::size_t place = static_cast<std::size_t>(at - begin());
        T* data = Data();
        std::memmove(data + place, data + place + 1, (size_ - place - 1) * sizeof(T));
        --size_;
        return data + place;
    }
    void clear() { size_ = 0; }

private:
    bool OnHeap() const { return capacity_ > N; }
    T* Data() { return OnHeap() ? heap_ : inline_; }
    const T* Data() const { return OnHeap() ? heap_ : inline_; }

    void Append(const T* values, std::size_t count) {
        Reserve(std::size_t{size_} + count);
        if (count > 0) {
            std::memcpy(Data() + size_, values, count * sizeof(T));
        }
        size_ += static_cast<uint32_t>(count);
    }
    void Reserve(std::size_t wanted) {
        if (wanted <= capacity_) {
            return;
        }
        const std::size_t capacity = std::max(wanted, std::size_t{capacity_} * 2);
        T* block = static_cast<T*>(std::malloc(capacity * sizeof(T)));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        if (size_ > 0) {
            std::memcpy(block, Data(), size_ * sizeof(T));
        }
        if (OnHeap()) {
            std::free(heap_);
        }
        heap_ = block;
        capacity_ = static_cast<uint32_t>(capacity);
    }

    union {
        T inline_[N];
        T* heap_;
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
};
