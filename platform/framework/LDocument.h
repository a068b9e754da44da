// Documents: the commanders that stand for one file each, with the modified flag, the file, and
// the File menu's Close, Save, Save As, Revert and Print.
#pragma once

#include "platform/framework/LCommander.h"
#include "platform/framework/LPrintout.h"

#include <filesystem>
#include <string>
#include <vector>

class LWindow;

// The answers of the ask-to-save dialog.
enum class SaveChangesAnswer { Save, DontSave, Cancel };

// The framework's ask-to-save dialog: layout 1000, with its message in caption 'TEXT' and the
// buttons Save (900), Cancel (901) and Don't Save (902).
constexpr ResIDT kSaveChangesLayoutID = 1000;
constexpr PaneIDT kSaveChangesTextID = FourCCId("TEXT");
constexpr MessageT msg_DontSave = 902;

// A document. It is "specified" once it stands for a file; "modified" while it holds changes not
// saved. Every document is in one list, through which it is found by its file. Closing a modified
// document asks whether to save it first (Cancel keeps it open). Saving, reverting and printing
// are the subclass's (the base throws std::logic_error). Lives under the application in the
// commander tree; closing deletes it and its windows.
class LDocument : public LCommander {
public:
    explicit LDocument(LCommander* superCommander);
    ~LDocument() override;

    virtual void SetModified(bool modified);
    bool IsModified() const { return mIsModified; }
    bool IsSpecified() const { return mIsSpecified; }
    void SetSpecified(bool specified) { mIsSpecified = specified; }
    const std::filesystem::path& GetFilePath() const { return mFilePath; }
    // Makes the document stand for the file (and specified).
    void SetFilePath(const std::filesystem::path& file);
    // True when the document stands for that file (the same file by another path too).
    virtual bool UsesFileSpec(const std::filesystem::path& file) const;
    // The open document that stands for the file, or null.
    static LDocument* FindByFileSpec(const std::filesystem::path& file);
    static const std::vector<LDocument*>& GetDocumentList() { return sDocuments; }

    // The document's name (its window title for a single-window document).
    virtual void GetDescriptor(std::string& outName) const;

    // Closes the document after asking to save a modified one; false when it stays open.
    virtual bool AttemptClose(bool quitting);
    // Closes at once, without asking: deletes the document.
    virtual void Close();
    // Asks whether to save changes (the framework's dialog 1000).
    virtual SaveChangesAnswer AskSaveChanges(bool quitting);
    // Asks for a file and saves into it (DoAESave); false when the user cancelled.
    virtual bool AskSaveAs();
    // Asks whether to throw the changes away (a caution alert); true for OK.
    virtual bool AskConfirmRevert();

    virtual void DoSave();
    virtual void DoAESave(const std::filesystem::path& file);
    virtual void DoRevert();
    virtual void DoPrint();

    // ---- Printing ----
    // The print record: the page format and the print settings, kept while the document is open
    // (not in its file).
    LPrintSpec& GetPrintSpec() { return mPrintSpec; }
    // Page Setup: the desktop's page setup dialog on the print record.
    virtual void HandlePageSetup();

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

private:
    bool mIsModified = false;
    bool mIsSpecified = false;
    std::filesystem::path mFilePath;
    LPrintSpec mPrintSpec;
    static inline std::vector<LDocument*> sDocuments;
};

// A document shown in one window, which it owns; closing the window closes the document.
class LSingleDoc : public LDocument {
public:
    explicit LSingleDoc(LCommander* superCommander) : LDocument(superCommander) {}

    // The document's window; null once the window is gone.
    LWindow* GetWindow() const;
    void SetWindow(LWindow* window) { mWindow = window; }
    void GetDescriptor(std::string& outName) const override;
    // Closing the window asks the document to close (and keeps the window when it stays).
    bool AllowSubRemoval(LCommander* sub) override;

protected:
    LWindow* mWindow = nullptr;
};
