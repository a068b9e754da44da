// File-chooser filters and the remembered folders.
#include "platform/framework/FileChoosers.h"

#include "platform/core/AtomicFileSink.h"
#include "platform/core/FileError.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace {

// Returns a lowered copy. Each byte goes through unsigned char because std::tolower is undefined
// for negative values other than EOF.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The store: one line per key, the key in decimal, a blank and the folder's path.
std::map<uint32_t, std::string> ReadStore(const std::filesystem::path& file) {
    // A missing or unreadable file gives an empty map, since getline fails at once. A later line
    // with the same key overwrites an earlier one.
    std::map<uint32_t, std::string> folders;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t blank = line.find(' ');
        // A line with no blank, or one that starts with a blank, has no key and is skipped.
        if (blank == std::string::npos || blank == 0) {
            continue;
        }
        char* end = nullptr;
        const unsigned long key = std::strtoul(line.c_str(), &end, 10);
        // The key must fill exactly the text before the first blank. "12 /home/a b" gives key 12
        // and path "/home/a b", keeping any further blanks. In "12a /x" the parse stops at 'a', so
        // that line is skipped, as are key 0 and keys above UINT32_MAX.
        if (end != line.c_str() + blank || key == 0 || key > UINT32_MAX) {
            continue;
        }
        folders[static_cast<uint32_t>(key)] = line.substr(blank + 1);
    }
    return folders;
}

} // namespace

bool FileFilter::Passes(const std::filesystem::path& item) const {
    std::error_code error;
    // std::filesystem::status follows links, so a link is judged by its target. A broken link sets
    // the error and fails.
    const std::filesystem::file_status status = std::filesystem::status(item, error);
    if (error) {
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        return true;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return false;
    }
    if (extensions.empty()) {
        return true;
    }
    // The extension includes its dot: "board.PCB" gives ".PCB", then "pcb", which matches "pcb" or
    // "PCB". "x." gives "." and a dotfile such as ".rc" gives "", so both fail the size check.
    const std::string extension = item.extension().string();
    if (extension.size() < 2) {
        return false;
    }
    const std::string wanted = Lowered(extension.substr(1));
    return std::any_of(extensions.begin(), extensions.end(),
                       [&wanted](const std::string& own) { return Lowered(own) == wanted; });
}

FileFilter AllFilesFilter() {
    return {"All files", {}};
}

std::filesystem::path RememberedFoldersFile() {
    std::filesystem::path base;
    // Only absolute values count. A relative XDG_CONFIG_HOME falls back to HOME, and a relative
    // HOME gives the empty path.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return base / "tavrin-pcb" / "chooser-folders";
}

std::optional<std::filesystem::path> RememberedFolder(uint32_t preferenceKey) {
    const std::filesystem::path file = RememberedFoldersFile();
    // Key 0 is never stored. The whole store is read again on each call.
    if (preferenceKey == 0 || file.empty()) {
        return std::nullopt;
    }
    const std::map<uint32_t, std::string> folders = ReadStore(file);
    auto it = folders.find(preferenceKey);
    if (it == folders.end()) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::path folder(it->second);
    // The error_code overload of is_directory reports failure as false rather than throwing.
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

void RememberFolder(uint32_t preferenceKey, const std::filesystem::path& folder) {
    const std::filesystem::path file = RememberedFoldersFile();
    const std::string text = folder.string();
    // The store is line-based, so a path holding CR or LF would split into a bad line and is
    // refused.
    if (preferenceKey == 0 || file.empty() || text.empty() ||
        text.find_first_of("\r\n") != std::string::npos) {
        return;
    }
    // The whole file is rewritten from the map, so the lines come out sorted by key and the new
    // folder replaces any old one.
    std::map<uint32_t, std::string> folders = ReadStore(file);
    folders[preferenceKey] = text;
    std::ostringstream out;
    for (const auto& [key, path] : folders) {
        out << key << ' ' << path << '\n';
    }
    const std::string bytes = out.str();
    // Only FileError and filesystem_error are swallowed; the caller learns nothing of a failed
    // write.
    try {
        std::filesystem::create_directories(file.parent_path());
        platform::AtomicFileSink sink(file);
        sink.Write(bytes.data(), bytes.size());
        sink.Commit();
    } catch (const platform::FileError&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
}
