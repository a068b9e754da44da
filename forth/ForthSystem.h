// The interpreter system: the dictionary of words, data and compiled code that its VMs share.
#pragma once

#include "forth/ForthTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace forth {

// How a word runs.
enum class WordKind : std::uint8_t {
    Primitive, // one instruction (param: the Op)
    Colon,     // a compiled definition (param: its code index)
    Constant,  // pushes param
    Variable,  // pushes param, a data address
    Value,     // pushes the cell at param, a data address
    Created,   // pushes param, a data address, then runs its DOES> code when it has one
    Native,    // calls the host handler
};

// One dictionary entry. Entries are never removed; a newer entry with the same name shadows it.
struct Word {
    std::string name; // as defined; looked up without regard to ASCII case
    WordKind kind = WordKind::Primitive;
    int flags = kWordDefault;
    Cell param = 0;
    Cell doesEntry = -1; // Created: code index of the DOES> part, or -1
    NativeHandler native = nullptr;
};

// System owns the dictionary and every VM made from it (they live until the system is
// destroyed). The dictionary has a fixed size in cells, shared by three uses: data space (what
// HERE, `,` and ALLOT hand out, byte-addressed from kDataBase), compiled code (kept apart from
// data, where no program can write it) and the headers of the words defined after the built-in
// ones. A request that does not fit is the "dictionary full" error, never a reallocation: the
// data and code arrays keep their addresses for the system's whole life.
class System {
public:
    static constexpr Cell kDefaultCells = 10000;
    // Keeps the data space below the VMs' own addresses (Vm::kLocalBase).
    static constexpr Cell kMaxCells = 100'000'000;
    // Address of the first byte of data space; smaller numbers are never valid addresses, so a
    // stray small number used as an address is reported.
    static constexpr Cell kDataBase = 0x1000;
    // Execution tokens are word indexes plus this, so small numbers are not valid tokens.
    static constexpr Cell kXtBase = 0x100000;
    static constexpr std::size_t kMaxNameLength = 255;

    // A dictionary of `cells` cells; 0 or less gives kDefaultCells, more than kMaxCells is cut
    // to kMaxCells.
    explicit System(Cell cells);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // A new interpreter on this dictionary, owned by the system.
    Vm* NewVm();

    // Adds a word bound to a host handler (flags: kWordImmediate, kWordCompileOnly). False when
    // the name is empty, longer than kMaxNameLength or holds a blank, when the handler is null,
    // or when the dictionary is full.
    bool AddNative(std::string_view name, NativeHandler handler, int flags);

    Cell CapacityCells() const { return capacityCells_; }
    Cell UsedCells() const;
    // The address HERE returns.
    Cell Here() const { return kDataBase + static_cast<Cell>(here_); }

    // Index of the newest word with this name (ASCII case ignored), or -1.
    Cell Find(std::string_view name) const;
    const Word& WordAt(std::size_t index) const { return words_[index]; }
    std::size_t WordCount() const { return words_.size(); }

private:
    friend class Vm;

    // Throws "dictionary full" unless `cells` more cells fit.
    void Reserve(std::size_t cells) const;
    // Adds a header; checks the name and charges the header's cells.
    std::size_t AddWord(Word word);
    static std::size_t HeaderCells(std::string_view name);
    // Moves HERE by `bytes` (may be negative, not below the start); returns the old HERE.
    Cell Allot(Cell bytes);
    // Copies a finished definition into code space; returns its code index.
    Cell AppendCode(const std::vector<Cell>& code);
    static std::string Key(std::string_view name);

    Cell capacityCells_;
    std::size_t dataBytes_;
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t here_ = 0; // bytes of data space handed out
    std::unique_ptr<Cell[]> code_;
    std::size_t codeSize_ = 0; // cells of code space used
    std::size_t headerCells_ = 0;
    std::deque<Word> words_; // a deque keeps references to names valid while it grows
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::unique_ptr<Vm>> vms_;
};

} // namespace forth
