// The Open Recent menu: the design files opened lately, kept in a list file between runs.
#pragma once

#include "platform/framework/LAttachment.h"

#include <filesystem>
#include <string>
#include <vector>

class LCommander;
class LMenu;

// Attached to the application, it keeps the Open Recent submenu and the list file in step. The
// list is a text file of absolute paths, oldest first, one a line, in the program's configuration
// folder; item n of the menu (command base + n) stands for the n-th path. A listed file resolves
// while it exists.
class CopenRecentAttach : public LAttachment {
public:
    // Stores the settings, installs the submenu (made from its resource when the menu bar has
    // none) and reads the list in. `listFileName` names the list file in the configuration
    // folder; `openCommand` is sent to the application to open the last opened file.
    CopenRecentAttach(ResIDT menuID, int16_t largestCount, const std::string& listFileName,
                      CommandT baseCommand, CommandT openCommand, LCommander* application);

    // The list file: empty when there is no configuration folder (the list then lives only for
    // this run).
    const std::filesystem::path& ListFile() const { return listFile_; }
    const std::vector<std::filesystem::path>& Entries() const { return entries_; }
    LMenu* Menu() const { return menu_; }

    // Reads the list: the files that still exist, in their old order, at most the largest count;
    // the file is written back when that dropped any. An unreadable or malformed list reads as
    // empty. The menu shows the list.
    void DoPrefsReadIn();
    // Records a file just opened: a file already listed stays where it is; else it becomes the
    // newest entry, the oldest dropping out of a full list. The list file is replaced whole.
    void DoPrefsStuff(const std::filesystem::path& file);
    // Entry n (from 1): its window comes to the front when the file is open; else, when the file
    // exists, it becomes the last opened file and the application is sent the open command. A
    // file gone does nothing.
    void OpenUpRecent(int16_t n);

protected:
    // Base + n: OpenUpRecent(n). The base command (parameter: the path opened): DoPrefsStuff.
    // Command status: the entries are enabled, the base command while the list is not empty.
    // Other messages go on to the application.
    void ExecuteSelf(MessageT message, void* ioParam) override;

private:
    void ShowInMenu();
    void WriteList() const;

    CommandT base_;
    CommandT open_;
    ResIDT menuID_;
    int16_t largestCount_;
    LCommander* application_;
    std::filesystem::path listFile_;
    std::vector<std::filesystem::path> entries_;
    LMenu* menu_ = nullptr;
};
