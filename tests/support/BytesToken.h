// A token over bytes held in memory, NUL bytes and all, handed out in chunks of a chosen size.
#pragma once

#include "geometry/Token.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

// Reads `text` as a file would deliver it: at most `chunk` bytes a call, so that a test can put a
// byte just before or after a refill of the stream's buffer.
class BytesToken : public Token {
public:
    explicit BytesToken(std::string text, std::size_t chunk = CTavrinStream::kBufferSize)
        : text_(std::move(text)), chunk_(chunk) {}

    std::size_t ReadData(char* buffer, std::size_t count) override {
        const std::size_t size = std::min({count, chunk_, text_.size() - offset_});
        text_.copy(buffer, size, offset_);
        offset_ += size;
        return size;
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t offset_ = 0;
};
