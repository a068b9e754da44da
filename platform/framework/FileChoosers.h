// What a file chooser asks for: its filters, the folder it remembers, the name it proposes and the
// window it belongs to; and the store of remembered folders in the user's configuration folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class LWindow;

// A filter of a file chooser: a name the user picks it by and the extensions of the files it
// shows. Folders always pass, so that the user can move through them.
struct FileFilter {
    std::string name;
    // Without the dot, compared in any letter case; none: every file passes.
    std::vector<std::string> extensions;

    // True for a folder, and for a file (or a link to one) whose extension is one of the filter's;
    // false for anything else, and for an item whose kind cannot be had.
    bool Passes(const std::filesystem::path& item) const;
};

// The filter every chooser also offers, "All files".
FileFilter AllFilesFilter();

struct FileChooserRequest {
    // The chooser's title ("Open", "Save As").
    std::string title;
    // The filters offered, the first chosen at first; the backend adds "All files" after them
    // unless one of them already lets every file pass.
    std::vector<FileFilter> filters;
    // Non-zero: the chooser starts in the folder last chosen under this key and remembers the new
    // one (RememberedFolder, RememberFolder).
    uint32_t preferenceKey = 0;
    // Non-empty: the folder the chooser starts in, before any remembered one (an export starts
    // beside its design).
    std::filesystem::path startFolder;
    // Saving: the name proposed in the name field.
    std::string proposedName;
    // The window the chooser belongs to (it stays above it), or null.
    LWindow* parent = nullptr;
    // Opening: the user may choose several files.
    bool multiple = false;
};

// The file the remembered folders are kept in: "tavrin-pcb/chooser-folders" in the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config); empty when neither can be had.
std::filesystem::path RememberedFoldersFile();
// The folder last remembered under the key, when it still is a folder.
std::optional<std::filesystem::path> RememberedFolder(uint32_t preferenceKey);
// Remembers the folder under the key (key 0 remembers nothing). The store is a convenience: a
// store that cannot be written leaves the folders as they were and reports nothing.
void RememberFolder(uint32_t preferenceKey, const std::filesystem::path& folder);
