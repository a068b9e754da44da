// OutputBytes: the bytes of one output file on their way to the disk, or kept in memory.
#pragma once

#include "platform/core/AtomicFileSink.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Gathers what a writer produces into blocks and hands each full block to the file, through a
// temporary file beside the target that Close renames over it: a writer destroyed without Close
// leaves the old file (or none). Made without a path, it keeps every byte in memory (Text), which
// is how tests read what a writer wrote. A failure of the file is a WriteError naming the reason;
// writing after Close is a fault of the program (std::logic_error naming the writer).
class OutputBytes {
public:
    // Bytes kept in memory; `writer` names the writer in the after-Close error.
    explicit OutputBytes(const char* writer);
    // Bytes for the file at `path`; throws WriteError when the file cannot be made.
    OutputBytes(const char* writer, const std::filesystem::path& path);
    OutputBytes(const OutputBytes&) = delete;
    OutputBytes& operator=(const OutputBytes&) = delete;

    void Append(std::string_view bytes);
    // Hands what is gathered to the file (or to memory).
    void Flush();
    // Flushes and, for a file, replaces the target with what was written. Throws WriteError.
    // Closing twice does nothing.
    void Close();
    bool Closed() const { return closed_; }
    // Everything written so far (flushing first); empty for a file.
    const std::string& Text();

private:
    void Write(std::string_view bytes);

    const char* writer_;
    std::optional<platform::AtomicFileSink> sink_;
    std::string memory_;
    std::string buffer_;
    bool closed_ = false;
};
