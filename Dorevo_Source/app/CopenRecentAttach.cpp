// The Open Recent menu and its list file.
#include "app/CopenRecentAttach.h"

#include "app/CPPTavrinApp.h"
#include "app/StartupScript.h"

#include "platform/core/AtomicFileSink.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDocument.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace {

// A list longer than this is not one the program wrote.
constexpr std::uintmax_t kLargestListBytes = 1 << 20;

// The paths of the list file, oldest first; nullopt when the file cannot be read or is not a
// list (a line that is not an absolute path, or a control character in one).
std::optional<std::vector<std::filesystem::path>> ReadList(const std::filesystem::path& file) {
    // The size is checked first, so an oversized file is never read line by line.
    std::error_code error;
    // A missing list file sets the error and gives nullopt, which the caller treats like an
    // unreadable one.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kLargestListBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> paths;
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CR LF are accepted by dropping the CR.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank lines are skipped rather than rejected.
        if (line.empty()) {
            continue;
        }
        // The cast makes bytes 0x80 and above pass, so non-ASCII (for example UTF-8) paths are
        // kept; bytes below 0x20 and DEL are rejected.
        const bool control = std::any_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        // One bad line rejects the whole list. Only paths starting with '/' count as absolute
        // here.
        if (control || line.front() != '/') {
            return std::nullopt;
        }
        paths.emplace_back(line);
    }
    // End of file alone is the normal end of the loop; only a stream failure rejects the list.
    if (in.bad()) {
        return std::nullopt;
    }
    return paths;
}

bool Resolves(const std::filesystem::path& file) {
    std::error_code error;
    // This is false for missing files, directories and paths that cannot be checked, because the
    // error overload does not throw.
    return std::filesystem::is_regular_file(file, error);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // equivalent fails when either file is gone. In that case the normalized path texts decide, so
    // a deleted file still matches its own listed path.
    if (std::filesystem::equivalent(a, b, error) && !error) {
        return true;
    }
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace

CopenRecentAttach::CopenRecentAttach(ResIDT menuID, int16_t largestCount,
                                     const std::string& listFileName, CommandT baseCommand,
                                     CommandT openCommand, LCommander* application)
    : base_(baseCommand), open_(openCommand), menuID_(menuID),
      largestCount_(std::max<int16_t>(largestCount, 1)), application_(application) {
    // Without a config folder listFile_ stays empty: the list is never read or written, and the
    // menu lives only in memory.
    if (const std::filesystem::path folder = TavrinConfigFolder(); !folder.empty()) {
        listFile_ = folder / listFileName;
    }
    if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) {
        menu_ = bar->FetchMenu(menuID_);
        if (menu_ == nullptr) {
            // Without a menu resource a menu titled Open Recent is made; either way it is
            // installed as a hierarchical menu.
            menu_ = FindMenuResource(menuID_) != nullptr ? new LMenu(menuID_)
                                                         : new LMenu(menuID_, "Open Recent");
            bar->InstallMenu(menu_, LMenuBar::kHierarchical);
        }
    }
    DoPrefsReadIn();
}

void CopenRecentAttach::DoPrefsReadIn() {
    entries_.clear();
    if (!listFile_.empty()) {
        const std::optional<std::vector<std::filesystem::path>> listed = ReadList(listFile_);
        if (listed.has_value()) {
            for (const std::filesystem::path& file : *listed) {
                // The first listed files that still exist are kept, oldest first, up to the limit.
                // For example, with 12 listed, 2 missing and a limit of 10, the first 10 existing
                // files are kept.
                if (Resolves(file) && entries_.size() < static_cast<size_t>(largestCount_)) {
                    entries_.push_back(file);
                }
            }
            // The file is rewritten only when an entry was dropped, so a list that still holds is
            // not touched.
            if (entries_.size() != listed->size()) {
                WriteList();
            }
        }
    }
    ShowInMenu();
}

void CopenRecentAttach::DoPrefsStuff(const std::filesystem::path& file) {
    if (file.empty()) {
        return;
    }
    std::error_code error;
    // If the absolute path cannot be formed, the path as given is used, then normalized.
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        absolute = file;
    }
    absolute = absolute.lexically_normal();
    // A file already listed keeps its place; it is not moved to the newest end.
    for (const std::filesystem::path& listed : entries_) {
        if (SameFile(listed, absolute)) {
            return;
        }
    }
    // The oldest entries go so the list plus the new one fits the limit. With 10 entries and a
    // limit of 10, 1 is erased; with 12 (after the limit was lowered) and a limit of 10, 3 are
    // erased.
    if (entries_.size() >= static_cast<size_t>(largestCount_)) {
        entries_.erase(entries_.begin(),
                       entries_.begin() +
                           static_cast<std::ptrdiff_t>(entries_.size() - largestCount_ + 1));
    }
    entries_.push_back(absolute);
    WriteList();
    ShowInMenu();
}

void CopenRecentAttach::OpenUpRecent(int16_t n) {
    // n is 1-based: command base_ + 1 is entries_[0], the oldest.
    if (n < 1 || n > static_cast<int16_t>(entries_.size())) {
        return;
    }
    const std::filesystem::path file = entries_[static_cast<size_t>(n - 1)];
    // A file that is already open has its window brought forward instead of being opened a second
    // time.
    if (LDocument* open = LDocument::FindByFileSpec(file)) {
        if (auto* single = dynamic_cast<LSingleDoc*>(open)) {
            if (LWindow* window = single->GetWindow()) {
                window->Select();
            }
        }
        return;
    }
    // A file gone since it was listed is left in the list, and nothing opens.
    if (!Resolves(file) || application_ == nullptr) {
        return;
    }
    // The path goes to the open command through LastOpenedFile, so that command must read it from
    // there.
    CPPTavrinApp::LastOpenedFile() = file;
    application_->ProcessCommand(open_, nullptr);
}

void CopenRecentAttach::ExecuteSelf(MessageT message, void* ioParam) {
    // The base item is enabled only while there are entries. Item commands up to the limit are
    // enabled even past the last entry; OpenUpRecent ignores those.
    if (message == msg_CommandStatus && ioParam != nullptr) {
        auto* status = static_cast<SCommandStatus*>(ioParam);
        if (status->command == base_) {
            *status->enabled = !entries_.empty();
            SetExecuteHost(false);
        } else if (status->command > base_ && status->command <= base_ + largestCount_) {
            *status->enabled = true;
            SetExecuteHost(false);
        }
        return;
    }
    // The base command records an opened file: the path given in ioParam, or else LastOpenedFile.
    if (message == base_) {
        const auto* opened = static_cast<const std::filesystem::path*>(ioParam);
        DoPrefsStuff(opened != nullptr ? *opened : CPPTavrinApp::LastOpenedFile());
        SetExecuteHost(false);
        return;
    }
    if (message > base_ && message <= base_ + largestCount_) {
        OpenUpRecent(static_cast<int16_t>(message - base_));
        SetExecuteHost(false);
    }
}

void CopenRecentAttach::ShowInMenu() {
    if (menu_ == nullptr) {
        return;
    }
    menu_->RemoveAllItems();
    // Commands run from base_ + 1 in list order, matching OpenUpRecent's n. Items show only the
    // file name, so two files with the same name show the same text.
    CommandT command = base_;
    for (const std::filesystem::path& file : entries_) {
        menu_->AppendCommand(file.filename().string(), ++command);
    }
}

void CopenRecentAttach::WriteList() const {
    if (listFile_.empty()) {
        return;
    }
    // The list is a convenience: a list that cannot be written leaves the old one, and the
    // program goes on.
    try {
        std::error_code error;
        // A folder that cannot be made is not checked here; the sink's failure to write then lands
        // in the catch.
        std::filesystem::create_directories(listFile_.parent_path(), error);
        // One path per line, each ending in '\n', which is the form ReadList accepts.
        std::ostringstream text;
        for (const std::filesystem::path& file : entries_) {
            text << file.string() << '\n';
        }
        const std::string bytes = text.str();
        platform::AtomicFileSink sink(listFile_);
        sink.Write(bytes.data(), bytes.size());
        sink.Commit();
    } catch (const std::exception&) {
    }
}
