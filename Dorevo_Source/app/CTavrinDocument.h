// The document of one design window: the design, its window, and opening, saving, reverting and
// printing its file.
#pragma once

#include "design/Design.h"

#include "platform/framework/LDocument.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

class CTavrinStream;
class CTavrinView;
class CToolBox;
class FileToken;
class LPrintSpec;
class ReadError;
class ScamOptionsDialog;
class WriteError;

// A design file that could not be opened at all (missing, a folder, no permission): no document
// is made. The message names the file; Reason is the system's.
class DesignOpenFailure : public std::runtime_error {
public:
    DesignOpenFailure(const std::filesystem::path& file, const std::string& reason);

    const std::filesystem::path& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::filesystem::path file_;
    std::string reason_;
};

// The system's reason in the read error of a file that could not be opened ("No such file or
// directory").
std::string OpenFailureReason(const ReadError& error);
// The reason in a write error without its title ("Permission denied"), for an alert that names
// the file.
std::string WriteFailureReason(const WriteError& error);
// The stop alert of a file that could not be opened (a design or an imported file): the file's
// name, then the reason.
void ShowOpenFailure(const std::filesystem::path& file, const std::string& reason);

// One design and its window (layout 128), which the document owns through the commander tree:
// closing the window closes the document. The design's dirty flag is the document's modified
// flag, shown as the window's modified mark. A document with a file writes into that file on
// Save; an untitled one asks for a file (Save As).
class CTavrinDocument : public LSingleDoc {
public:
    // Makes the design window; with a file, reads it (DesignOpenFailure when it cannot be opened
    // or is not a design, and then no document remains); without one, titles the window and runs
    // the design-rules dialog. Shows the window and lists it in the Window menu.
    CTavrinDocument(LCommander* superCommander, const std::filesystem::path* file);
    ~CTavrinDocument() override;

    Design& GetDesign() { return design_; }
    CTavrinView* MyView() const { return view_; }
    CToolBox* MyToolBox() const { return toolBox_; }

    // Reads the design file into the design. A read error shows the read-error alert and keeps
    // what was read before it; the document then stands for the file, clean, and the first save
    // into that file asks before replacing it. A file that cannot be opened, or that is no
    // design (a program, a text of another kind: not one record of it reads), throws
    // DesignOpenFailure; a 0-byte file opens as an empty design bearing its name.
    void OpenFile(const std::filesystem::path& file);
    // Titles an untitled window: the first since launch keeps the layout's title, later ones get
    // " 2", " 3", ... after it.
    void NameNewDoc();
    // The modified flag and the window's modified mark.
    void SetModified(bool modified) override;

    // Writes the View block, the Tools block and the design into the file, replacing it whole.
    // True on success (the document is clean); a WriteError shows a stop alert with its message,
    // leaves the old file whole and the document modified, and gives false.
    bool DoSaveWithFS(const std::filesystem::path& file);
    // Saves into the document's file; after a read error the first such save asks first.
    void DoSave() override;
    // Saves into a new file and makes it the document's: title, design name, Window menu. A
    // failed save, or a file another open document stands for (refused with a stop alert), keeps
    // the old file and title.
    void DoAESave(const std::filesystem::path& file) override;
    // Rereads the design from its file; a read error keeps what was read. A file that can no
    // longer be opened, or is no longer a design, leaves the design as it was
    // (DesignOpenFailure).
    void DoRevert() override;
    // The Save As chooser (the window's title with the extension ".tav" proposed), then DoAESave.
    bool AskSaveAs() override;
    // Prints the board (CTavrinDocumentPrint.cpp).
    void DoPrint() override;
    // Sets the page format to the printer's highest resolution and returns it (dots per inch).
    int32_t SetMaxResolution(LPrintSpec& spec);
    // The modal design-rules dialog (layout 2001). OK applies the values and marks the design
    // changed when one differed; a board size of 0 or less, or a negative width, spacing or ring,
    // is refused with a stop alert naming the field, and the dialog stays open.
    void SetupDesignRules();

    // Imports (CTavrinDocumentImport.cpp): the get-file choosers of the import and comparison
    // commands, the reader of each command, and the sub-design spacing dialog.
    // Runs the import or comparison of `command` (the chooser's own command) on the chosen file;
    // any other command does nothing. Read errors are shown in alerts and keep what was read.
    void HandleDialogs(long command, const std::filesystem::path& file);
    // The modal get-file chooser of an import or comparison command (designs and the partial
    // texts, the folder remembered per command), then HandleDialogs with the file chosen. The
    // command is pending while the chooser and its import run, and no longer once they end,
    // however they end.
    void Import_Text_Dialog(long command);
    // The get-file chooser of the PDF underlay (command 1151, PDF files), then HandleDialogs.
    void Import_PDF_Dialog();
    // Ends the pending command of a chooser: none is pending after it, but 1114 while the
    // sub-design spacing dialog is open.
    void DisposeNavDialog();
    // Command 1114: opens the modeless sub-design spacing dialog (layout 2043) with the last
    // spacings, or brings the open one to the front: one per document, closed with it. 1114 is
    // pending while the dialog is open; cancelling or closing it ends that.
    void SetupSubDesignSpacingDialog();
    // Command -2043, the spacing dialog's answer: takes the spacings and "multiple", closes the
    // dialog and runs the chooser of the sub-design import.
    void HandleSubDesignSpacingDialog();
    // The command whose chooser or dialog is pending (0: none).
    long PendingCommand() const { return pendingCommand_; }
    // The open sub-design spacing dialog, or null.
    class SubDesignSpacingDialog* SpacingDialog() const;
    // The sub-design spacing dialog leaving: 1114 is pending no longer.
    bool AllowSubRemoval(LCommander* sub) override;

private:
    // The readers of the imports, each on the chosen file. A file that cannot be opened, and a
    // read error, are shown in alerts; what was read before an error stays. The readers make
    // the undo log final: no import is undone.
    void ImportLib(const std::filesystem::path& file);
    void ImportParts(const std::filesystem::path& file);
    void ImportNets(const std::filesystem::path& file);
    void ImportPartsAndNets(const std::filesystem::path& file);
    void ImportSetup(const std::filesystem::path& file);
    void Import_DXF(const std::filesystem::path& file);
    // The underlay: a file that does not read as a PDF is a stop alert with the reason, and the
    // old underlay stays.
    void ImportPDF(const std::filesystem::path& file);
    // The sub-design, once at the spacings or, with "multiple", stepped and repeated across the
    // board; more than 1,000 copies are read only when the user agrees. Several copies end
    // unselected. The undo log is made final at the end, also after a read error.
    void ImportSubDesign(const std::filesystem::path& file);
    // The chooser of `command` (of PDF files, or of designs and partial texts), then
    // HandleDialogs.
    void RunImportChooser(long command, bool pdf);

    SubDesignSpacingDialog* spacingDialog_ = nullptr;
    ScamOptionsDialog* scamDialog_ = nullptr;

public:
    // Text exports and comparison reports (CTavrinDocumentCommands.cpp), with the command table.
    // The File menu's Import, Export and Compare submenus, and the items they hang from.
    static constexpr ResIDT kImportMenuID = 160;
    static constexpr ResIDT kExportMenuID = 161;
    static constexpr ResIDT kCompareMenuID = 162;
    static constexpr CommandT cmd_ImportMenu = 1201;
    static constexpr CommandT cmd_ExportMenu = 1202;
    static constexpr CommandT cmd_CompareMenu = 1203;
    // Each export asks for a file with the save chooser, starting in the design's folder and
    // proposing the design file's name with " copy", ".lib", ".prt", ".net" or ".rc" after it (an
    // untitled design: list 707, items 13 to 17), then writes through SaveFile: the file is
    // replaced whole or, on a WriteError (thrown on), left as it was. Cancel writes nothing; the
    // file of an open document, this one's too, is refused with a stop alert.
    // A copy of the design file (View, Tools, design); the document keeps its file, title and
    // modified mark.
    void SaveCopyAs();
    void WriteLibrary();
    void WritePartList();
    void WriteNetList();
    // The View and Tools blocks, then the setup and layer blocks of the design.
    void WriteSetup();
    // Compares the net list or part list in the file with the design: a note when they match,
    // else the report of the differences written where the user chooses (as the exports write).
    // A read error shows the read-error alert and the report covers what was read before it; a
    // file that cannot be opened throws ReadError. Errors of the report are shown in a stop alert.
    void CompareNets(const std::filesystem::path& file);
    void CompareParts(const std::filesystem::path& file);
    // True, after a stop alert, when the file is the one an open document stands for: another
    // document's, or with `ownFileToo` this one's. Writing there would replace a design that
    // document takes for saved.
    bool RefuseFileOfOpenDocument(const std::filesystem::path& file, bool ownFileToo);

    // Fabrication exports and the revision check-in (CTavrinDocumentFabrication.cpp). Each
    // writes into its folder beside the design file; without a file they throw WriteError.
    void WriteGerber();
    void WriteDXF();
    void WritePostScript();
    void WriteSCAM(int32_t toolWidth);
    // Command 1049: opens the modeless isolation-milling dialog (layout 2033) with a tool of
    // half a millimetre, or brings the open one to the front: one per document, closed with it.
    void SetupScamDialog();
    // Command -2033, the milling dialog's answer: a tool width of 0 or less is refused with a
    // stop alert naming the field, the dialog staying open; else the dialog closes and the
    // milling set is written with that width.
    void HandleScamDialog();
    // The open isolation-milling dialog, or null.
    ScamOptionsDialog* ScamDialog() const;
    // The milling dialog floats over the design window but takes the keyboard while it is open,
    // so that a width can be typed and Return answers it; as it goes, the keyboard goes back to
    // the design window.
    void GiveKeyboardBack(const LCommander& leaving);
    // Checks the design file in with the revision control program, saving it first when it is
    // modified.
    void DoArchive();

    bool ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, uint16_t& outMark,
                           std::string& outName) override;

    // Untitled documents made since launch; never decreases.
    static unsigned long WindowCounter() { return windowCounter; }
    // True once what was read of the file stopped at a read error, until a save into a file.
    bool ReadIncomplete() const { return readIncomplete_; }

protected:
    // True when printing is built (CTavrinDocumentPrint.cpp); Print is disabled until then.
    static bool PrintingAvailable();

    // The pending command of an open import or compare file dialog (0: none), the sub-design
    // spacings (dots) and the step-and-repeat flag of the sub-design import.
    long pendingCommand_ = 0;
    int32_t subDesignXSpacing_ = 0;
    int32_t subDesignYSpacing_ = 0;
    bool stepAndRepeat_ = false;

private:
    // Reads the file into the design through the view; a read error shows the read-error alert
    // and marks the read incomplete. DesignOpenFailure when the file cannot be opened.
    void ReadDesignFile(const std::filesystem::path& file);
    // Reads the design from the opened `file` under the watch cursor; a read error shows the
    // read-error alert and marks the read incomplete. When `opening`, a file that is no design
    // (not one record read: NotADesignError, or the first record failed) throws
    // DesignOpenFailure instead.
    void ReadDesign(FileToken& token, const std::filesystem::path& file, bool opening);
    // Makes the window stand for the file: title, design name, specified.
    void NameAfterFile(const std::filesystem::path& file);
    // Before the first save into a file that was read only in part: a caution alert, Cancel the
    // default; true for OK.
    bool ConfirmReplacingIncompleteFile(const std::filesystem::path& file);
    // Before a save over a file whose permissions forbid writing it ("The file is read-only.
    // Replace it?"), Cancel the default; true for OK or a file that allows writing.
    bool ConfirmReplacingReadOnlyFile(const std::filesystem::path& file);
    // The read-error alert of every reader of a file: the error's message, its line and column
    // (list 707, items 2 and 3) and the text of the line, cut at a whole character.
    static void PostReadErrorAlert(const ReadError& error, CTavrinStream& stream);
    // The window's item in the Window menu.
    void InsertIntoWindowMenu();
    void RemoveFromWindowMenu();
    void DeleteWindow();

    Design design_;
    CTavrinView* view_ = nullptr;
    CToolBox* toolBox_ = nullptr;
    bool readIncomplete_ = false;

    static inline unsigned long windowCounter = 0;
};
