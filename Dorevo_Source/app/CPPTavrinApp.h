// The application: it makes and opens the design documents.
#pragma once

#include "platform/framework/LApplication.h"

#include <filesystem>
#include <string>
#include <vector>

// The document application of the program. New makes an untitled design (its rules dialog opens
// at once), Open asks for design files and opens each; a file already open brings its window to
// the front instead. Documents live under the application in the commander tree.
class CPPTavrinApp : public LDocApplication {
public:
    // Opens the last opened file again (the Open Recent menu sends it).
    static constexpr CommandT cmd_OpenLastFile = 1200;
    // The Open Recent menu's base command; also the message the attachments get with the path of
    // each file opened.
    static constexpr CommandT cmd_OpenRecentBase = 1117;

    CPPTavrinApp();

    // The files StartUp opens; without any it makes one untitled design.
    void SetStartUpFiles(std::vector<std::filesystem::path> files) {
        startUpFiles_ = std::move(files);
    }

    LDocument* MakeNewDocument() override;
    // Opens a design file; a file that cannot be opened shows a stop alert naming it and makes
    // no document.
    void OpenDocument(const std::filesystem::path& file) override;
    // The Open chooser (design files, every file on request, its own remembered folder); every
    // file chosen is opened.
    void ChooseDocument() override;

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

    // The file last opened, shared with the Open Recent menu; empty at first.
    static std::filesystem::path& LastOpenedFile() { return lastOpenedFile; }

protected:
    void StartUp() override;

private:
    std::vector<std::filesystem::path> startUpFiles_;
    static inline std::filesystem::path lastOpenedFile;
};
