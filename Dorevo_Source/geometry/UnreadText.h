// UnreadText: words and blocks a reader passes over, kept so that the writer gives them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SaveStream;
class Token;

// Text of a stored-text section that no reader of this version takes (a tool's settings block
// before the tool reads it, a word of a later version), kept token by token: the words as data,
// the braces as block delimiters, each with the line it began on. Written back, it reads as the
// same tokens in the same order, so a save keeps what a read did not understand.
class UnreadText {
public:
    // Keeps the current token as a word.
    void AddWord(const Token& token);
    // Keeps the block whose "{" is the current token, nested blocks included, up to its closing
    // "}", which is left current. ReadError (708, 7) when the text ends inside the block; nothing
    // of it is kept then.
    void AddBlock(Token& token);
    bool Empty() const { return pieces_.empty(); }
    void Clear() { pieces_.clear(); }
    // Writes the words and blocks in the order read, with a line end where the text began a new
    // line and after the last.
    void Write(SaveStream& out) const;

private:
    struct Piece {
        std::string text;
        bool delimiter;
        int64_t line;
    };
    std::vector<Piece> pieces_;
};
