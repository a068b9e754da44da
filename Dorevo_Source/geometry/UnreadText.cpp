// Keeping passed-over words and blocks, and writing them back.
#include "geometry/UnreadText.h"

#include "geometry/SaveStream.h"
#include "geometry/Token.h"

#include <cstddef>

void UnreadText::AddWord(const Token& token) {
    pieces_.push_back({token(), false, token.GetLineNumber()});
}

void UnreadText::AddBlock(Token& token) {
    const std::size_t before = pieces_.size();
    pieces_.push_back({"{", true, token.GetLineNumber()});
    try {
        // Counted, not recursive: a text of many nested braces cannot exhaust the stack.
        std::size_t depth = 0;
        for (;;) {
            ++token;
            if (token.AtEnd()) {
                token.FailCut();
            }
            const bool open = token == "{";
            const bool close = token == "}";
            pieces_.push_back({token(), open || close, token.GetLineNumber()});
            if (open) {
                ++depth;
            } else if (close) {
                if (depth == 0) {
                    return;
                }
                --depth;
            }
        }
    } catch (...) {
        pieces_.resize(before);
        throw;
    }
}

void UnreadText::Write(SaveStream& out) const {
    for (std::size_t at = 0; at < pieces_.size(); ++at) {
        const Piece& piece = pieces_[at];
        const bool lineEnds = at + 1 == pieces_.size() || pieces_[at + 1].line != piece.line;
        if (piece.delimiter) {
            const bool open = piece.text == "{";
            out << Delimiter{open ? (lineEnds ? "{\n" : "{") : (lineEnds ? "}\n" : "}")};
        } else {
            out << Verbatim{piece.text};
            if (lineEnds) {
                out << "\n";
            }
        }
    }
}
