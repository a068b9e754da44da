// The shared dictionary: headers, data space and code space, with their common budget.
#include "forth/ForthSystem.h"

#include "forth/ForthOps.h"
#include "forth/ForthVm.h"

#include <algorithm>
#include <cstring>

namespace forth {

namespace {

// Only a–z change, and the C locale plays no part; bytes above 0x7F pass through unchanged, so
// names match regardless of ASCII case only.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// With cells 0 the budget is 10000 cells, and with 200'000'000 it is cut to kMaxCells. Data and
// code each get storage for the full budget, so either one alone can use all of it, and the ()
// zero-fills both arrays.
System::System(Cell cells)
    : capacityCells_(cells <= 0 ? kDefaultCells : std::min(cells, kMaxCells)),
      dataBytes_(static_cast<std::size_t>(capacityCells_) * kCellBytes),
      data_(new std::uint8_t[dataBytes_]()),
      code_(new Cell[static_cast<std::size_t>(capacityCells_)]()) {
    // The built-in words cost nothing: the whole budget is left for the program's own words.
    for (const Builtin& builtin : Builtins()) {
        Word word;
        word.name = std::string(builtin.name);
        word.kind = WordKind::Primitive;
        word.flags = builtin.flags;
        word.param = ToCell(builtin.op);
        // Built-ins bypass AddWord, so they add no header cells and pass no Reserve check. Their
        // index is their position in Builtins().
        index_[Key(word.name)] = words_.size();
        words_.push_back(std::move(word));
    }
}

System::~System() = default;

Vm* System::NewVm() {
    // The unique_ptr keeps each Vm at a fixed address, so the returned pointer stays valid as vms_
    // grows.
    vms_.push_back(std::unique_ptr<Vm>(new Vm(*this)));
    return vms_.back().get();
}

bool System::AddNative(std::string_view name, NativeHandler handler, int flags) {
    if (handler == nullptr || name.empty() || name.size() > kMaxNameLength) {
        return false;
    }
    // Any byte at or below space is refused. The unsigned char cast keeps bytes from 0x80 up from
    // being read as negative, so they are not refused.
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        return false;
    }
    Word word;
    word.name = std::string(name);
    word.kind = WordKind::Native;
    // Bits other than these two flags are dropped without error.
    word.flags = flags & (kWordImmediate | kWordCompileOnly);
    word.native = handler;
    // A ForthError from AddWord, such as a full dictionary, becomes false here.
    try {
        AddWord(std::move(word));
    } catch (const ForthError&) {
        return false;
    }
    return true;
}

Cell System::UsedCells() const {
    // Data bytes round up to whole cells. For example, with 8-byte cells and here_ at 9, data
    // counts as 2 cells.
    return static_cast<Cell>((here_ + kCellBytes - 1) / kCellBytes + codeSize_ + headerCells_);
}

Cell System::Find(std::string_view name) const {
    const auto found = index_.find(Key(name));
    return found == index_.end() ? -1 : static_cast<Cell>(found->second);
}

void System::Reserve(std::size_t cells) const {
    const auto used = static_cast<std::size_t>(UsedCells());
    // The check compares against the room left instead of adding to used, so a huge `cells` cannot
    // overflow.
    if (cells > static_cast<std::size_t>(capacityCells_) - used) {
        throw ForthError(Status::Error, "Error: dictionary full");
    }
}

std::size_t System::HeaderCells(std::string_view name) {
    // A link, the flags and kind, the parameter, and the name's bytes.
    return 3 + (name.size() + kCellBytes - 1) / kCellBytes;
}

std::size_t System::AddWord(Word word) {
    if (word.name.empty()) {
        throw ForthError(Status::Error, "Error: a definition needs a name");
    }
    if (word.name.size() > kMaxNameLength) {
        throw ForthError(Status::Error, "Error: name longer than 255 characters");
    }
    const std::size_t cost = HeaderCells(word.name);
    // Reserve throws before anything changes, so a failed add leaves the headers, the index and
    // the words as they were.
    Reserve(cost);
    headerCells_ += cost;
    const std::size_t index = words_.size();
    // Assigning replaces an existing key, so Find returns the newest word while the older entry
    // stays in words_.
    index_[Key(word.name)] = index;
    words_.push_back(std::move(word));
    return index;
}

Cell System::Allot(Cell bytes) {
    const std::size_t oldHere = here_;
    if (bytes >= 0) {
        const auto grow = static_cast<UCell>(bytes);
        // Data space may grow into the cells that code and headers have not taken.
        const std::size_t others = codeSize_ + headerCells_;
        const std::size_t room = dataBytes_ - std::min(dataBytes_, others * kCellBytes);
        // For example, a 100-cell budget with 8-byte cells gives 800 bytes. With 15 cells taken by
        // code and headers, room is 680; if here_ is 600, only 80 bytes are left, so an ALLOT of
        // 81 fails.
        if (grow > room - std::min(room, here_)) {
            throw ForthError(Status::Error, "Error: dictionary full");
        }
        here_ += static_cast<std::size_t>(grow);
    } else {
        // Giving space back stops at the start of data space.
        const UCell shrink = UCell(0) - static_cast<UCell>(bytes);
        here_ -= static_cast<std::size_t>(std::min<UCell>(shrink, here_));
    }
    return kDataBase + static_cast<Cell>(oldHere);
}

Cell System::AppendCode(const std::vector<Cell>& code) {
    // Because used includes codeSize_, passing Reserve means codeSize_ plus the code length stays
    // within the budget, which is also code_'s length, so the copy stays in bounds.
    Reserve(code.size());
    const std::size_t entry = codeSize_;
    std::copy(code.begin(), code.end(), code_.get() + entry);
    codeSize_ += code.size();
    return static_cast<Cell>(entry);
}

std::string System::Key(std::string_view name) {
    std::string key(name);
    // Upper-casing the key makes "dup" and "DUP" share one index_ entry.
    std::transform(key.begin(), key.end(), key.begin(), AsciiUpper);
    return key;
}

} // namespace forth
