// The reads the token fuzz targets run: every kind of read, chosen byte by byte by the input.
#pragma once

#include "geometry/Token.h"
#include "geometry/TvError.h"

#include <cstddef>
#include <cstdint>

namespace tokenfuzz {

// Runs one typed read chosen by `selector`; read errors are the expected outcome for most input.
inline void ReadOne(Token& token, unsigned selector) {
    try {
        switch (selector % 12) {
        case 0:
            ++token;
            break;
        case 1:
            token.NextInt();
            break;
        case 2:
            token.NextDouble();
            break;
        case 3:
            token.NextDotCount();
            break;
        case 4:
            token.NextLine();
            break;
        case 5:
            token.NextLineInt();
            break;
        case 6:
            token.NextLineDouble();
            break;
        case 7:
            token.IgnoreBlock();
            break;
        case 8:
            token.FlushBlock();
            break;
        case 9:
            token.NextChar(selector & 16);
            break;
        case 10:
            token.NextToken(true);
            break;
        default:
            token.CurrentLine();
            break;
        }
    } catch (const ReadError&) {
    }
    (void)token.current();
    (void)token.GetLineNumber();
}

inline void ReadAll(Token& token, const uint8_t* data, std::size_t size) {
    // Bounded: every read consumes input or hits the end, but a read that stops at a line end
    // can repeat without consuming, so the loop count is capped.
    for (std::size_t i = 0; i < size + 8 && !token.EndOfData(); ++i) {
        ReadOne(token, data[i % (size == 0 ? 1 : size)]);
    }
}

} // namespace tokenfuzz
