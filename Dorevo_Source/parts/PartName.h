// PartName: a part's name in 16 bytes.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// A name of any bytes and any length, kept in 16 bytes: up to 15 bytes stand in the object
// itself, a longer name in one block of the heap that holds its length and its bytes. A part
// list of millions of parts holds one per part, and nearly all names are short. It reads as a
// std::string_view, which compares byte-wise exactly as std::string does; the view lasts until
// the name is changed or destroyed.
class PartName {
public:
    PartName() noexcept { Clear(); }
    explicit PartName(std::string_view text) {
        Clear();
        Assign(text);
    }
    PartName(const PartName& other) : PartName(other.View()) {}
    PartName(PartName&& other) noexcept { Take(other); }
    PartName& operator=(const PartName& other) {
        if (this != &other) {
            Assign(other.View());
        }
        return *this;
    }
    PartName& operator=(PartName&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    PartName& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    ~PartName() { Release(); }

    std::string_view View() const noexcept {
        if (IsLong()) {
            const char* block = LongBlock();
            std::size_t size = 0;
            std::memcpy(&size, block, sizeof size);
            return {block + sizeof size, size};
        }
        return {bytes_, static_cast<unsigned char>(bytes_[kTag])};
    }
    operator std::string_view() const noexcept { return View(); }
    std::size_t size() const noexcept { return View().size(); }
    bool empty() const noexcept { return size() == 0; }
    // Whether the name stands in the heap (longer than kInline bytes).
    bool IsLong() const noexcept { return static_cast<unsigned char>(bytes_[kTag]) == kLongTag; }

    static constexpr std::size_t kInline = 15;

private:
    static constexpr std::size_t kTag = 15;
    static constexpr unsigned char kLongTag = 0xFF;

    void Clear() noexcept {
        for (char& byte : bytes_) {
            byte = 0;
        }
    }
    const char* LongBlock() const noexcept {
        const char* block = nullptr;
        std::memcpy(&block, bytes_, sizeof block);
        return block;
    }
    // Frees a long name's block; the name is left in no defined state.
    void Release() noexcept {
        if (IsLong()) {
            delete[] LongBlock();
        }
    }
    // Takes over `other`'s name and leaves it empty.
    void Take(PartName& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.Clear();
    }
    void Assign(std::string_view text);

    alignas(8) char bytes_[16];
};

static_assert(sizeof(PartName) == 16, "a part's name is 16 bytes");
