// OutputBytes: blocks of an output file handed to the disk, or kept in memory.
#include "output/OutputBytes.h"

#include "geometry/TvError.h"
#include "platform/core/FileError.h"

#include <stdexcept>

namespace {

// The output is handed on in blocks of about this size.
constexpr std::size_t kBlockSize = 16384;

WriteError FileWriteError(const platform::FileError& error) {
    return WriteError(error.what());
}

} // namespace

OutputBytes::OutputBytes(const char* writer) : writer_(writer) {
    buffer_.reserve(kBlockSize);
}

OutputBytes::OutputBytes(const char* writer, const std::filesystem::path& path) : writer_(writer) {
    buffer_.reserve(kBlockSize);
    try {
        sink_.emplace(path);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
}

void OutputBytes::Append(std::string_view bytes) {
    if (closed_) {
        throw std::logic_error(std::string(writer_) + ": written after Close");
    }
    if (buffer_.size() + bytes.size() > kBlockSize) {
        Flush();
    }
    if (bytes.size() >= kBlockSize) {
        Write(bytes);
        return;
    }
    buffer_.append(bytes);
}

void OutputBytes::Flush() {
    if (buffer_.empty()) {
        return;
    }
    // Emptied first, so that a failed write is not repeated by a later flush.
    std::string pending;
    pending.swap(buffer_);
    buffer_.reserve(kBlockSize);
    Write(pending);
}

void OutputBytes::Write(std::string_view bytes) {
    if (!sink_) {
        memory_.append(bytes);
        return;
    }
    try {
        sink_->Write(bytes.data(), bytes.size());
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
}

void OutputBytes::Close() {
    if (closed_) {
        return;
    }
    Flush();
    if (sink_) {
        try {
            sink_->Commit();
        } catch (const platform::FileError& error) {
            throw FileWriteError(error);
        }
    }
    closed_ = true;
}

const std::string& OutputBytes::Text() {
    Flush();
    return memory_;
}
