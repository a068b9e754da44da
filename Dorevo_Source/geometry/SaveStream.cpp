// The text writer and its targets.
#include "geometry/SaveStream.h"

#include "geometry/TvError.h"
#include "geometry/Utilities.h"
#include "platform/core/Clipboard.h"
#include "platform/core/FileError.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

WriteError FileWriteError(const platform::FileError& error) {
    return WriteError(std::strerror(error.ErrorNumber()));
}

} // namespace

// ---- SaveStream ----

SaveStream& SaveStream::operator<<(const char* text) {
    WriteString(text);
    return *this;
}

SaveStream& SaveStream::operator<<(const std::string& text) {
    WriteString(std::string_view(text));
    return *this;
}

SaveStream& SaveStream::operator<<(int value) {
    return *this << static_cast<long>(value);
}

SaveStream& SaveStream::operator<<(long value) {
    char text[kNumberTextCapacity + 1];
    std::size_t length = FormatInteger(value, text);
    text[length++] = ' ';
    WriteString(std::string_view(text, length));
    return *this;
}

SaveStream& SaveStream::operator<<(double value) {
    if (!std::isfinite(value)) {
        throw WriteError("a number to be written is not finite");
    }
    char text[kNumberTextCapacity + 1];
    std::size_t length = FormatDouble(value, text);
    text[length++] = ' ';
    WriteString(std::string_view(text, length));
    return *this;
}

SaveStream& SaveStream::operator<<(Delimiter delimiter) {
    WriteDelimiter(delimiter.text);
    return *this;
}

SaveStream& SaveStream::operator<<(Verbatim text) {
    bool quoted = text.quoted || text.text.empty();
    for (char c : text.text) {
        quoted = quoted || IsWhiteSpace(c);
    }
    WriteToken(text.text, quoted);
    return *this;
}

void SaveStream::WriteDelimiter(const char* text) {
    std::string_view delimiter = text == nullptr ? std::string_view() : std::string_view(text);
    bool valid = !delimiter.empty() && (delimiter[0] == '{' || delimiter[0] == '}');
    for (std::size_t i = 1; valid && i < delimiter.size(); ++i) {
        valid = IsWhiteSpace(delimiter[i]);
    }
    if (!valid) {
        throw std::invalid_argument("SaveStream::WriteDelimiter: not a block delimiter");
    }
    PutRaw(delimiter);
    if (!IsWhiteSpace(delimiter.back())) {
        PutByte(' ');
    }
}

bool SaveStream::HasSpaces(std::string_view text) {
    bool seenSpace = false;
    for (char c : text) {
        if (IsWhiteSpace(c)) {
            seenSpace = true;
        } else if (seenSpace) {
            return true;
        }
    }
    return false;
}

bool SaveStream::HasCommentChar(std::string_view text) {
    return text.find('#') != std::string_view::npos;
}

// ---- SaveFile ----

SaveFile::SaveFile(const std::filesystem::path& path) {
    try {
        sink_.emplace(path);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
}

SaveFile::~SaveFile() = default;

std::size_t SaveFile::WriteData(const char* buffer, std::size_t count) {
    if (closed_) {
        throw std::logic_error("SaveFile: written after Close");
    }
    try {
        sink_->Write(buffer, count);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    return count;
}

void SaveFile::Close() {
    if (closed_) {
        return;
    }
    Flush();
    try {
        sink_->Commit();
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    closed_ = true;
}

// ---- SaveFileFS ----

SaveFileFS::SaveFileFS(const std::filesystem::path& path) {
    try {
        sink_.emplace(path);
    } catch (const platform::FileError& error) {
        // Reported by the first write, flush or Close.
        openError_ = std::strerror(error.ErrorNumber());
    }
}

SaveFileFS::~SaveFileFS() = default;

std::size_t SaveFileFS::WriteData(const char* buffer, std::size_t count) {
    if (closed_) {
        throw std::logic_error("SaveFileFS: written after Close");
    }
    if (!sink_) {
        throw WriteError(openError_.c_str());
    }
    try {
        sink_->Write(buffer, count);
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    return count;
}

void SaveFileFS::Close() {
    if (closed_) {
        return;
    }
    Flush();
    if (!sink_) {
        throw WriteError(openError_.c_str());
    }
    try {
        sink_->Commit();
    } catch (const platform::FileError& error) {
        throw FileWriteError(error);
    }
    closed_ = true;
}

// ---- ScrapSave ----

std::size_t ScrapSave::WriteData(const char* buffer, std::size_t count) {
    if (closed_) {
        throw std::logic_error("ScrapSave: written after Close");
    }
    text_.append(buffer, count);
    return count;
}

void ScrapSave::Dump() {
    DiscardOutput();
    text_.clear();
}

void ScrapSave::Close() {
    if (closed_) {
        return;
    }
    Flush();
    platform::Clipboard& clipboard = platform::Clipboard::Current();
    clipboard.Clear();
    clipboard.SetData(platform::kTextFlavour, std::move(text_));
    text_.clear();
    closed_ = true;
}

// ---- StringSave ----

std::size_t StringSave::WriteData(const char* buffer, std::size_t count) {
    text_.append(buffer, count);
    return count;
}

void StringSave::Dump() {
    DiscardOutput();
    text_.clear();
}

const char* StringSave::String() {
    Flush();
    return text_.c_str();
}

const std::string& StringSave::Text() {
    Flush();
    return text_;
}
