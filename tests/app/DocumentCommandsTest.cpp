// Tests of the design document's command table, text exports and comparison reports, headless:
// which commands are enabled when, the File menu's submenus, the names the exports propose, what
// they write (read back by the readers), how they fail, and the reports of the comparisons.
#include "support/DocumentFixture.h"

#include "app/FileDialogs.h"
#include "design/Design.h"
#include "geometry/SaveStream.h"
#include "geometry/Token.h"
#include "tools/CToolBox.h"
#include "view/CTavrinView.h"

#include "platform/core/StringLists.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LMenu.h"
#include "platform/framework/UCursor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A design with two part types and a via type, four parts (R4 deferred), a via, two nets and a
// trace.
const char* const kBoard = "Setup {\n"
                           "Layers 4 TraceWidth 10 Spacing 10 SolderMaskRing 10\n"
                           "}\n"
                           "Type R0805 {\n"
                           "Pad A { Rectangle 50 60 }\n"
                           "Pin 1 { A 0 0 -40 0 0 U }\n"
                           "Pin 2 { A 0 0 40 0 0 U }\n"
                           "}\n"
                           "Type C0805 {\n"
                           "Pad B { Circle 40 }\n"
                           "Pin 1 { B 0 0 -40 0 0 U }\n"
                           "Pin 2 { B 0 0 40 0 0 U }\n"
                           "}\n"
                           "Type VIA { Pad A { Circle 50 } Pin 1 { A A A 0 0 20 P } }\n"
                           "Part R0805 { Name R1 Loc { 1000 1000 } }\n"
                           "Part R0805 { Name R2 Loc { 2000 1000 } }\n"
                           "Part C0805 { Name C1 Loc { 3000 1000 } }\n"
                           "Part VIA { Name VIA1 Loc { 1500 2000 } }\n"
                           "Part R0805 { Name R4 }\n"
                           "Signal N1 { R1-1 C1-1 VIA1-1 }\n"
                           "Signal N2 { R1-2 R2-1 }\n"
                           "Path L 1 { P R1-2 1040 1000 W 10 1500 1000 P R2-1 1960 1000 }\n"
                           "End\n";

// The string list that Message reads. The tests compare proposed names, notes, report headings and
// error explanations with its items rather than with literal text; only one check pins an item's
// text.
constexpr short kDocumentMessages = 707;

// Wraps the indexed item in a std::string so that it can be compared with EXPECT_EQ and searched
// for in reports and alert texts.
std::string Message(short item) {
    return std::string(GetIndString(kDocumentMessages, item));
}

// A document whose chooser of a command is open, as while an import's chooser runs.
class PendingDocument : public CTavrinDocument {
public:
    using CTavrinDocument::CTavrinDocument;
    // Sets the document's protected pending command as though that command's chooser were open.
    // Zero means that no chooser is open, and the tests use it to clear the state.
    void SetPending(long command) { pendingCommand_ = command; }
};

// The text a writer of the design gives.
std::string Written(const std::function<void(SaveStream&)>& write) {
    // The writer runs on an in-memory stream. The stream is closed before its text is taken, so
    // the result is the whole text that the writer produced.
    StringSave out;
    write(out);
    out.Close();
    return out.Text();
}

// The whole design file as the document saves it.
std::string DesignText(CTavrinDocument& document) {
    // The order is view, then tool box, then design. The save-a-copy case compares this text of
    // the source with the same text of the reopened copy, so both sides must be written alike.
    return Written([&](SaveStream& out) {
        document.MyView()->Write(out);
        document.MyToolBox()->Write(out);
        document.GetDesign().Write(out);
    });
}

// Runs the block with the effective user "nobody" when the test runs as the superuser, whom
// folder permissions do not bind.
void AsUnprivileged(const std::function<void()>& block) {
    // An ordinary user is already bound by folder permissions, so the block simply runs as that
    // user.
    if (::geteuid() != 0) {
        block();
        return;
    }
    // Only the effective uid changes and the real uid stays 0. That lets the later seteuid(0) take
    // the superuser back.
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::seteuid(kNobody), 0);
    block();
    // The superuser is restored so that the rest of the test, and the removal of the test's
    // folder, run with full rights again.
    ASSERT_EQ(::seteuid(0), 0);
}

// Uses the folder, backend, session, application, Open, NewDocument, Alerts, Title and ReadWhole
// of DocumentFixture. The backend holds the queued answers to choosers and dialogs and records the
// choosers and cursors that were shown.
class DocumentCommandsTest : public DocumentFixture {
protected:
    // board.tav in the test's folder, opened.
    CTavrinDocument& OpenBoard() {
        // kBoard is written anew on each call, so the file's text equals kBoard. Later checks rely
        // on this to show that exports left the design file untouched.
        board = folder.Write("board.tav", kBoard);
        CTavrinDocument* document = Open(board);
        EXPECT_NE(document, nullptr);
        // Opening the board raises no alert, so any alert a test sees afterwards comes from the
        // command under test.
        EXPECT_TRUE(Alerts().empty());
        return *document;
    }
    // Asks only whether the command is enabled; the mark and the name are ignored.
    bool Enabled(CTavrinDocument& document, CommandT command) {
        bool enabled = false;
        bool usesMark = false;
        uint16_t mark = 0;
        std::string name;
        // Through the target chain, as the menus ask: the board view first.
        document.MyView()->ProcessCommandStatus(command, enabled, usesMark, mark, name);
        // Starting at the view means that a command reaches the document only if the view passes
        // it on. A command the view claimed for itself would report the view's answer instead.
        return enabled;
    }

    // Set by OpenBoard and by the pending-chooser test. It checks that exports keep the source
    // bound to its own file and leave that file's text unchanged.
    std::filesystem::path board;
};

// ---- The command table ----

// The choosers of the imports and comparisons.
const CommandT kChooserCommands[] = {1038, 1041, 1042, 1043, 1044, 1063, 1064, 1073, 1114, 1151};

// Each case gives the enabled state for a new untitled design and for the freshly opened board.
// For example, cmd_Save is enabled untitled but disabled with a file, because the opened board is
// unmodified. 1018, 1019, 1039, 1049, 1106 and 1155 are enabled only with a file.
TEST_F(DocumentCommandsTest, WhichCommandsAreEnabledUntitledAndWithAFile) {
    struct Case {
        CommandT command;
        bool untitled;
        bool withFile;
    };
    const Case cases[] = {
        {cmd_Save, true, false}, {cmd_SaveAs, true, true}, {1002, true, true},  {1018, false, true},
        {1019, false, true},     {1034, true, true},       {1035, true, true},  {1036, true, true},
        {1037, true, true},      {1038, true, true},       {1039, false, true}, {1040, true, true},
        {1041, true, true},      {1042, true, true},       {1043, true, true},  {1044, true, true},
        {1045, true, true},      {1049, false, true},      {1063, true, true},  {1064, true, true},
        {1067, true, true},      {1073, true, true},       {1106, false, true}, {1114, true, true},
        {1151, true, true},      {1155, false, true},
    };
    // Both documents stay open together, so each answer also shows that one document's state does
    // not leak into the other.
    CTavrinDocument& untitled = NewDocument();
    CTavrinDocument& titled = OpenBoard();
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the command number into every failure reported inside the loop.
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Enabled(untitled, c.command), c.untitled);
        EXPECT_EQ(Enabled(titled, c.command), c.withFile);
    }
}

// For both an untitled document and one with a file, marking each chooser command pending disables
// exactly that command and no other chooser command.
TEST_F(DocumentCommandsTest, APendingChooserDisablesItsOwnCommandOnly) {
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with a file" : "untitled");
        // The board is rewritten each round, since the document with a file is made straight from
        // it.
        board = folder.Write("board.tav", kBoard);
        if (!withFile) {
            // The answer to the rules dialog is queued before an untitled document is made,
            // because the dialog is asked for while the document is being built.
            backend.AnswerDialog(kRulesDialog).Press(msg_OK);
        }
        // Built directly rather than through the fixture's helpers, because only PendingDocument
        // exposes SetPending. It is ended with Close at the end of each round.
        auto* document = new PendingDocument(app.get(), withFile ? &board : nullptr);
        for (CommandT pending : kChooserCommands) {
            SCOPED_TRACE(pending);
            document->SetPending(pending);
            for (CommandT command : kChooserCommands) {
                EXPECT_EQ(Enabled(*document, command), command != pending) << command;
            }
            // 1018 is not a chooser command, so a pending chooser leaves it alone; it follows only
            // whether the document has a file.
            EXPECT_EQ(Enabled(*document, 1018), withFile);
        }
        // Clearing the pending command must enable every chooser command again.
        document->SetPending(0);
        for (CommandT command : kChooserCommands) {
            EXPECT_TRUE(Enabled(*document, command)) << command;
        }
        document->Close();
    }
}

// Saving an untitled design under a name binds it to that file. From then on it behaves like an
// opened design: the file-only commands are enabled and exports propose names from the new file.
TEST_F(DocumentCommandsTest, AfterSaveAsOfANewDesignTheCommandsNeedingAFileAreEnabled) {
    CTavrinDocument& document = NewDocument();
    for (CommandT command : {1018, 1019, 1106, 1155}) {
        EXPECT_FALSE(Enabled(document, command)) << command;
    }
    const std::filesystem::path file = folder.Path() / "new.tav";
    // The queued answer is taken by the next save chooser, here the one that cmd_SaveAs opens.
    backend.AnswerSaveFile(file);
    document.ProcessCommand(cmd_SaveAs, nullptr);
    // Confirms the document is now bound to the chosen path before its commands are checked.
    ASSERT_TRUE(document.UsesFileSpec(file));
    for (CommandT command : {1018, 1019, 1106, 1155}) {
        EXPECT_TRUE(Enabled(document, command)) << command;
    }
    // The exports now propose names after the new file, in its folder.
    backend.CancelFileChooser();
    // The cancel queued beforehand ends the export without writing, which leaves the chooser's
    // proposal to inspect. For example, "new.tav" gives "new.tav.lib".
    document.ProcessCommand(1035, nullptr);
    EXPECT_EQ(backend.LastFileChooser().proposedName, "new.tav.lib");
    EXPECT_EQ(backend.LastFileChooser().startFolder, folder.Path());
}

// With a file, Save As proposes the file's own name in its folder. Untitled, it leaves the start
// folder empty.
TEST_F(DocumentCommandsTest, SaveAsStartsBesideTheDesignFile) {
    CTavrinDocument& untitled = NewDocument();
    CTavrinDocument& titled = OpenBoard();
    backend.CancelFileChooser();
    titled.ProcessCommand(cmd_SaveAs, nullptr);
    EXPECT_EQ(backend.LastFileChooser().startFolder, folder.Path());
    EXPECT_EQ(backend.LastFileChooser().proposedName, "board.tav");
    // An untitled design has no folder of its own: the chooser's remembered folder serves.
    backend.CancelFileChooser();
    untitled.ProcessCommand(cmd_SaveAs, nullptr);
    EXPECT_TRUE(backend.LastFileChooser().startFolder.empty());
    // No queued answer is left over, so each command took exactly the one chooser it was given.
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

// The commands of a menu and its submenus, with whether each item is enabled.
std::map<CommandT, bool> MenuCommands(const LMenuBar& bar, ResIDT menuID) {
    // Collects the commands of a menu and of all its submenus into one map. A submenu's entries
    // overwrite any equal command already found.
    std::map<CommandT, bool> commands;
    const LMenu* menu = bar.FetchMenu(menuID);
    // A menu missing from the bar gives an empty map, so a test fails on the missing commands
    // instead of crashing.
    if (menu == nullptr) {
        return commands;
    }
    for (int16_t item = 1; item <= menu->CountItems(); ++item) {
        // Separators carry no command and are skipped.
        if (menu->IsSeparator(item)) {
            continue;
        }
        commands[menu->CommandFromIndex(item)] = menu->IsItemEnabled(item);
        // The item that holds a submenu is recorded as well, with its own command. The guard
        // against a menu naming itself as its submenu keeps the recursion from running forever.
        if (ResIDT sub = menu->GetItemSubMenu(item); sub != 0 && sub != menuID) {
            for (const auto& [command, enabled] : MenuCommands(bar, sub)) {
                commands[command] = enabled;
            }
        }
    }
    return commands;
}

TEST_F(DocumentCommandsTest, TheFileMenuCarriesTheTableInItsSubmenus) {
    // The menu ID of the File menu, whose items and submenus are walked.
    constexpr ResIDT kFileMenu = 129;
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    ASSERT_NE(bar, nullptr);
    for (ResIDT submenu : {CTavrinDocument::kImportMenuID, CTavrinDocument::kExportMenuID,
                           CTavrinDocument::kCompareMenuID}) {
        ASSERT_NE(bar->FetchMenu(submenu), nullptr) << submenu;
    }
    OpenBoard();
    // UpdateMenus refreshes each item's enabled state from the open board. Without it,
    // IsItemEnabled would report whatever state the items had before.
    bar->UpdateMenus();
    const std::map<CommandT, bool> commands = MenuCommands(*bar, kFileMenu);
    const std::set<CommandT> expected = {cmd_Save, cmd_SaveAs, 1002, 1018, 1019, 1035, 1036, 1037,
                                         1038,     1039,       1041, 1042, 1043, 1044, 1045, 1049,
                                         1063,     1064,       1073, 1106, 1114, 1151, 1155};
    for (CommandT command : expected) {
        SCOPED_TRACE(command);
        ASSERT_EQ(commands.count(command), 1U);
        // Every listed command is enabled except cmd_Save, which stays disabled because the board
        // has just been opened and is unmodified.
        EXPECT_EQ(commands.at(command), command != cmd_Save);
    }
    // These three are enabled for a document by the command table, yet none is an item of the File
    // menu or its submenus.
    for (CommandT command : {1034, 1040, 1067}) {
        EXPECT_EQ(commands.count(command), 0U) << command;
    }
    // The items the submenus hang from are enabled with a document.
    for (CommandT command : {CTavrinDocument::cmd_ImportMenu, CTavrinDocument::cmd_ExportMenu,
                             CTavrinDocument::cmd_CompareMenu}) {
        EXPECT_TRUE(commands.at(command)) << command;
    }
}

// ---- Text exports ----

struct ExportCase {
    // Label for SCOPED_TRACE.
    const char* name;
    CommandT command;
    // Index in the message list of the name proposed when the design is untitled.
    short untitledItem;
    // The name proposed for board.tav. For the first three cases shown, it is the design's file
    // name with an extension added, or " copy" before its extension for a copy.
    const char* withFile;
};
// Each case names its export command and the two names its chooser should propose.
const ExportCase kExports[] = {
    {"save a copy", 1106, 13, "board copy.tav"}, {"library", 1035, 14, "board.tav.lib"},
    {"part list", 1036, 15, "board.tav.prt"},    {"net list", 1037, 16, "board.tav.net"},
    {"setup", 1045, 17, "board.tav.rc"},
};

TEST_F(DocumentCommandsTest, ExportsProposeTheirNamesBesideTheDesignAndCancelWritesNothing) {
    CTavrinDocument& untitled = NewDocument();
    CTavrinDocument& titled = OpenBoard();
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        // Save a copy (1106) is disabled for an untitled design, as the command table shows, so
        // only the titled document is tried with it.
        if (c.command != 1106) {
            backend.CancelFileChooser();
            EXPECT_TRUE(untitled.ProcessCommand(c.command, nullptr));
            EXPECT_EQ(backend.LastFileChooser().proposedName, Message(c.untitledItem));
            EXPECT_TRUE(backend.LastFileChooser().startFolder.empty());
            // The chooser is attached to the window of the document that asked for it.
            EXPECT_EQ(backend.LastFileChooser().parent, untitled.GetWindow());
        }
        backend.CancelFileChooser();
        EXPECT_TRUE(titled.ProcessCommand(c.command, nullptr));
        EXPECT_EQ(backend.LastFileChooser().proposedName, c.withFile);
        EXPECT_EQ(backend.LastFileChooser().startFolder, folder.Path());
    }
    // Pins the text of the library export's untitled name.
    EXPECT_EQ(Message(14), "TavrinLibrary.lib");
    // Only board.tav is in the folder, so no cancelled export left a file or a temporary behind.
    EXPECT_EQ(folder.Entries(), 1U);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

TEST_F(DocumentCommandsTest, EachExportReadsBackToWhatItWasWrittenFrom) {
    CTavrinDocument& source = OpenBoard();
    // The design is marked modified first. That shows an export keeps the mark and the title,
    // where a save would clear the mark.
    source.GetDesign().SetDirty(true);
    const std::string title = Title(source);
    Design& design = source.GetDesign();
    // Taken from the source before any export. These texts serve both as expected results and as
    // input to the read-backs that need types and parts.
    const std::string library = Written([&](SaveStream& out) { design.WriteLibrary(out); });
    const std::string parts = Written([&](SaveStream& out) { design.WriteParts(out); });

    // Each case reads the exported file into a new design and writes what it read.
    struct Case {
        const char* name;
        CommandT command;
        std::function<std::string(const std::filesystem::path&)> readBack;
        std::function<std::string(CTavrinDocument&)> expected;
    };
    // Each later list needs what it refers to. A part list is read after the library that supplies
    // its types, and a net list after both the library and the parts whose pins it names.
    const Case cases[] = {
        {"save a copy", 1106,
         [&](const std::filesystem::path& file) {
             // A copy that fails to open gives an empty string, which cannot equal the source's
             // text, so the case fails.
             CTavrinDocument* copy = Open(file);
             return copy != nullptr ? DesignText(*copy) : std::string();
         },
         DesignText},
        {"library", 1035,
         [&](const std::filesystem::path& file) {
             CTavrinDocument& target = NewDocument();
             FileToken token(file);
             target.GetDesign().ReadLibrary(token);
             return Written([&](SaveStream& out) { target.GetDesign().WriteLibrary(out); });
         },
         [&](CTavrinDocument&) { return library; }},
        {"part list", 1036,
         [&](const std::filesystem::path& file) {
             CTavrinDocument& target = NewDocument();
             // The types come from the source's library text, not from an export file, so only the
             // exported part list is under test here.
             CStringToken types(library.c_str());
             target.GetDesign().ReadLibrary(types);
             FileToken token(file);
             target.GetDesign().ReadParts(token, *target.MyView());
             return Written([&](SaveStream& out) { target.GetDesign().WriteParts(out); });
         },
         [&](CTavrinDocument&) { return parts; }},
        {"net list", 1037,
         [&](const std::filesystem::path& file) {
             CTavrinDocument& target = NewDocument();
             CStringToken types(library.c_str());
             target.GetDesign().ReadLibrary(types);
             CStringToken placed(parts.c_str());
             target.GetDesign().ReadParts(placed, *target.MyView());
             FileToken token(file);
             target.GetDesign().ReadNets(token, *target.MyView());
             return Written([&](SaveStream& out) { target.GetDesign().WriteNets(out); });
         },
         [&](CTavrinDocument& document) {
             return Written([&](SaveStream& out) { document.GetDesign().WriteNets(out); });
         }},
        {"setup", 1045,
         [&](const std::filesystem::path& file) {
             CTavrinDocument& target = NewDocument();
             FileToken token(file);
             // Reading the setup takes the view, and the expected text writes the view too. The
             // export therefore carries view settings as well as the design's setup.
             target.GetDesign().ReadSeparateSetup(token, *target.MyView());
             return Written([&](SaveStream& out) {
                 target.MyView()->Write(out);
                 target.GetDesign().WriteSeparateSetup(out);
             });
         },
         [&](CTavrinDocument& document) {
             return Written([&](SaveStream& out) {
                 document.MyView()->Write(out);
                 document.GetDesign().WriteSeparateSetup(out);
             });
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are named export1 to export5, so no case overwrites another's output.
        const std::filesystem::path file = folder.Path() / ("export" + std::to_string(++index));
        backend.AnswerSaveFile(file);
        EXPECT_TRUE(source.ProcessCommand(c.command, nullptr));
        EXPECT_TRUE(Alerts().empty());
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::string text = ReadWhole(file);
        // Each export ends with the "End\n" record.
        EXPECT_EQ(text.substr(text.size() - 4), "End\n");
        // The source's message line names the file written.
        const auto* line = dynamic_cast<const LEditField*>(
            source.MyToolBox()->FindPaneByID(CToolBox::kCommandLineID));
        ASSERT_NE(line, nullptr);
        // After writing, the tool box's command line reads "Wrote " followed by the file's bare
        // name.
        EXPECT_EQ(line->GetDescriptor(), "Wrote " + file.filename().string());
        EXPECT_EQ(c.readBack(file), c.expected(source));
        // The source keeps its file, title and modified mark.
        EXPECT_TRUE(source.UsesFileSpec(board));
        EXPECT_EQ(Title(source), title);
        EXPECT_TRUE(source.IsModified());
        EXPECT_TRUE(source.GetWindow()->HasModifiedMark());
        // The watch was shown while the file was written, and the arrow is back.
        ASSERT_GE(backend.CursorHistory().size(), 2U);
        // The second-to-last cursor is the watch shown while writing, and the last is the arrow
        // put back afterwards.
        EXPECT_EQ(backend.CursorHistory().end()[-2], kWatchCursor);
        EXPECT_EQ(backend.CursorHistory().back(), kArrowCursor);
    }
    // The design file itself is still exactly kBoard, even after Save a copy.
    EXPECT_EQ(ReadWhole(board), kBoard);
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

// A failed export raises one stop alert that names the system's reason. It leaves the files it
// would have replaced, and the folder, as they were.
TEST_F(DocumentCommandsTest, AnExportThatCannotBeWrittenLeavesTheOldFileWhole) {
    CTavrinDocument& document = OpenBoard();
    const std::filesystem::path locked = folder.Path() / "locked";
    std::filesystem::create_directory(locked);
    const std::filesystem::path oldFile = locked / "old.net";
    const std::string oldText = "Signal OLD { R9-1 }\nEnd\n";
    { std::ofstream(oldFile, std::ios::binary) << oldText; }
    // A folder is made under this name, so the export's target is a directory and cannot be
    // written as a file.
    std::filesystem::create_directory(folder.Path() / "taken.net");
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool unprivileged;
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only folder", oldFile, true, "Permission denied"},
        {"a name taken by a folder", folder.Path() / "taken.net", false, "directory"},
        // The temporary file's name beside it would pass the longest name a folder takes.
        {"a name too long for a temporary beside it",
         folder.Path() / (std::string(250, 'n') + ".net"), false, "too long"},
    };
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(locked.c_str(), 0555);
    // Each case checks one stop alert carrying "Write Error" and the reason, an unchanged count of
    // folder entries, and the arrow cursor restored after the failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        // An equal count afterwards shows that no temporary file was left beside the target.
        const auto before = folder.Entries();
        backend.AnswerSaveFile(c.file);
        bool handled = false;
        const auto run = [&] { handled = document.ProcessCommand(1037, nullptr); };
        // Only the read-only folder needs an unprivileged user, since the superuser could write
        // there anyway.
        if (c.unprivileged) {
            AsUnprivileged(run);
        } else {
            run();
        }
        EXPECT_TRUE(handled);
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
        EXPECT_NE(Alerts()[0].message.find("Write Error"), std::string::npos)
            << Alerts()[0].message;
        EXPECT_NE(Alerts()[0].message.find(c.reason), std::string::npos) << Alerts()[0].message;
        EXPECT_EQ(folder.Entries(), before);
        EXPECT_EQ(backend.CursorHistory().back(), kArrowCursor);
    }
    ::chmod(locked.c_str(), 0755);
    // The old file keeps its text, and the locked folder still holds only that one entry.
    EXPECT_EQ(ReadWhole(oldFile), oldText);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked),
                            std::filesystem::directory_iterator()),
              1);
    // The folder standing in the target's place is still a folder, and still empty.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken.net"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "taken.net"));
    // A failed export leaves the document unmodified.
    EXPECT_FALSE(document.IsModified());
}

// Any writing command aimed at a file that an open document uses is refused with a stop alert.
// This holds whether the file is another window's or the design's own, even through a path with a
// "." component.
TEST_F(DocumentCommandsTest, AnExportOntoTheFileOfAnOpenDocumentIsRefused) {
    CTavrinDocument& document = OpenBoard();
    const std::filesystem::path other = folder.Write("other.tav", kBoard);
    ASSERT_NE(Open(other), nullptr);
    struct Case {
        const char* name;
        std::filesystem::path file;
        const char* says;
    };
    const Case cases[] = {
        {"another document's file", other, "open in another window"},
        {"its own file", board, "file of this design"},
        {"its own file by another path", folder.Path() / "." / "board.tav", "file of this design"},
    };
    for (const Case& c : cases) {
        // Every writing command is tried against each of the three paths, so the refusal is common
        // to all of them.
        for (CommandT command : {1106, 1035, 1036, 1037, 1045}) {
            SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(command));
            session.Alerts().Clear();
            backend.AnswerSaveFile(c.file);
            EXPECT_TRUE(document.ProcessCommand(command, nullptr));
            ASSERT_EQ(Alerts().size(), 1U);
            EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
            EXPECT_NE(Alerts()[0].message.find(c.says), std::string::npos) << Alerts()[0].message;
        }
    }
    // Neither file changed, and the folder still holds only the two designs.
    EXPECT_EQ(ReadWhole(board), kBoard);
    EXPECT_EQ(ReadWhole(other), kBoard);
    EXPECT_EQ(folder.Entries(), 2U);
}

// ---- Comparisons ----

TEST_F(DocumentCommandsTest, ADesignComparedWithItsOwnListsGetsTheNoteAndNoReport) {
    CTavrinDocument& document = OpenBoard();
    Design& design = document.GetDesign();
    // Lists written from the design itself, so comparing them finds no difference.
    const std::filesystem::path nets =
        folder.Write("board.net", Written([&](SaveStream& out) { design.WriteNets(out); }));
    const std::filesystem::path parts =
        folder.Write("board.prt", Written([&](SaveStream& out) { design.WriteParts(out); }));
    struct Case {
        const char* name;
        std::function<void()> compare;
        short note;
    };
    // Item 12 is the note for matching nets and item 11 the note for matching parts.
    const Case cases[] = {
        {"nets", [&] { document.CompareNets(nets); }, 12},
        {"parts", [&] { document.CompareParts(parts); }, 11},
        // A whole design file holds both.
        {"nets of the design file", [&] { document.CompareNets(board); }, 12},
        {"parts of the design file", [&] { document.CompareParts(board); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        // An unchanged chooser count means no report chooser was opened when nothing differed.
        const int choosers = backend.FileChooserCount();
        c.compare();
        ASSERT_EQ(Alerts().size(), 1U);
        EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Note);
        EXPECT_EQ(Alerts()[0].message, Message(c.note));
        EXPECT_EQ(backend.FileChooserCount(), choosers);
        EXPECT_EQ(backend.CursorHistory().back(), kArrowCursor);
    }
    // The three entries are board.tav, board.net and board.prt, so no report was written.
    EXPECT_EQ(folder.Entries(), 3U);
    EXPECT_FALSE(document.IsModified());
}

// The sides of a report: the text after the first heading up to the second, and after it.
struct ReportSides {
    // False when either heading is missing, or when the first does not start the report.
    bool headed = false;
    std::string design;
    std::string file;
};

// For a report such as first-heading, " x ", second-heading, " y", the design side is " x " and
// the file side " y".
ReportSides SplitReport(const std::string& report, short designHeading, short fileHeading) {
    ReportSides sides;
    const std::string first = Message(designHeading);
    const std::string second = Message(fileHeading);
    const std::size_t at = report.find(second);
    // rfind with position 0 matches only at the start, so this is a starts-with test on the first
    // heading.
    if (report.rfind(first, 0) != 0 || at == std::string::npos) {
        return sides;
    }
    sides.headed = true;
    sides.design = report.substr(first.size(), at - first.size());
    sides.file = report.substr(at + second.size());
    return sides;
}

// Nets case: the design's N2 is R1-2 with R2-1, and the file's N2 is R1-2 with R2-2. So N2 and
// R2-1 appear on the design side; N2, R2-2, N3 and C1-2 on the file side; and N1 and the shared
// R1-2 in neither. Parts case: R2 has a different type in each list, so it appears on both sides.
TEST_F(DocumentCommandsTest, ComparisonReportsListTheDifferencesOfBothSides) {
    CTavrinDocument& document = OpenBoard();
    struct Case {
        const char* name;
        bool nets;
        std::string fileText;
        const char* reportName;
        std::vector<std::string> designSide; // present in the design's list
        std::vector<std::string> fileSide;   // present in the file's list
        std::vector<std::string> neither;    // matched: in no list
        // The line number of the syntax error that the alert's explanation must report, or 0 when
        // the list reads cleanly.
        int line;                            // of a read error (0: none)
    };
    // In the parts case, VIA1 is not in the file's list, yet no record of type VIA appears on
    // either side.
    const Case cases[] = {
        {"nets",
         true,
         "Signal N1 { R1-1 C1-1 VIA1-1 }\nSignal N2 { R1-2 R2-2 }\nSignal N3 { C1-2 }\nEnd\n",
         "NetDifferences.txt",
         {"N2", "R2-1"},
         {"N2", "R2-2", "N3", "C1-2"},
         {"N1", "R1-2"},
         0},
        {"parts",
         false,
         "Part R0805 { Name R1 }\nPart C0805 { Name R2 }\nPart R0805 { Name R9 }\n"
         "Part C0805 { Name C1 }\nPart R0805 { Name R4 }\nEnd\n",
         "PartDifferences.txt",
         {"Name R2"},
         {"Name R2", "Name R9"},
         {"Name R1", "Name C1", "Name R4", "VIA"},
         0},
        // A syntax error on line 3: the records before it are compared, the design's side is
        // whole, and what matched is in neither list.
        {"parts with a syntax error",
         false,
         "Part R0805 { Name R1 }\nPart C0805 { Name C1 }\nPart { Name R2 }\n"
         "Part R0805 { Name R2 }\nEnd\n",
         "PartDifferences.txt",
         {"Name R2", "Name R4"},
         {},
         {"Name R1", "Name C1"},
         3},
        {"nets with a syntax error",
         true,
         "Signal N1 { R1-1 C1-1 VIA1-1 }\nSignal N3 { C1-2 }\nSignal { R2-1 }\n"
         "Signal N2 { R1-2 R2-1 }\nEnd\n",
         "NetDifferences.txt",
         {"N2", "R1-2", "R2-1"},
         {"N3", "C1-2"},
         {"N1"},
         3},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.Alerts().Clear();
        ++index;
        // Each case gets its own list file and report file, so no case reads another's output.
        const std::filesystem::path list = folder.Write("list" + std::to_string(index), c.fileText);
        const std::filesystem::path report = folder.Path() / ("report" + std::to_string(index));
        // Queued for the report's chooser, which opens only after the list has been read.
        backend.AnswerSaveFile(report);
        if (c.nets) {
            document.CompareNets(list);
        } else {
            document.CompareParts(list);
        }
        EXPECT_EQ(backend.LastFileChooser().proposedName, c.reportName);
        EXPECT_EQ(backend.LastFileChooser().startFolder, folder.Path());
        if (c.line == 0) {
            EXPECT_TRUE(Alerts().empty());
        } else {
            ASSERT_EQ(Alerts().size(), 1U);
            EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
            EXPECT_NE(Alerts()[0].message.find("Syntax"), std::string::npos) << Alerts()[0].message;
            // The explanation starts with message item 2 followed at once by the line number, for
            // example item 2 then "3".
            EXPECT_EQ(Alerts()[0].explanation.rfind(Message(2) + std::to_string(c.line), 0), 0U)
                << Alerts()[0].explanation;
        }
        // Items 7 and 8 are the headings of a net report, and items 9 and 10 those of a part
        // report.
        const ReportSides sides = SplitReport(ReadWhole(report), c.nets ? 7 : 9, c.nets ? 8 : 10);
        ASSERT_TRUE(sides.headed) << ReadWhole(report);
        for (const std::string& item : c.designSide) {
            EXPECT_NE(sides.design.find(item), std::string::npos) << item << "\n" << sides.design;
        }
        for (const std::string& item : c.fileSide) {
            EXPECT_NE(sides.file.find(item), std::string::npos) << item << "\n" << sides.file;
        }
        // When the file's side is expected empty, no Part record may stand in it at all.
        if (c.fileSide.empty()) {
            EXPECT_EQ(sides.file.find("Part"), std::string::npos) << sides.file;
        }
        for (const std::string& item : c.neither) {
            // The trailing space keeps a short name from matching a longer one that begins with
            // it, such as "N1" within "N10".
            EXPECT_EQ(sides.design.find(item + " "), std::string::npos) << item;
            EXPECT_EQ(sides.file.find(item + " "), std::string::npos) << item;
        }
        EXPECT_EQ(backend.CursorHistory().back(), kArrowCursor);
    }
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
    EXPECT_FALSE(document.IsModified());
}

// Cancelling the chooser, writing onto a folder, and writing onto the design's own file each leave
// no report and no new entry.
TEST_F(DocumentCommandsTest, AReportThatCannotBeWrittenOrIsCancelledWritesNothing) {
    CTavrinDocument& document = OpenBoard();
    const std::filesystem::path list = folder.Write("other.net", "Signal X { R1-1 }\nEnd\n");
    std::filesystem::create_directory(folder.Path() / "taken");
    // An unchanged folder count at the end shows that no attempt left a report or a temporary
    // behind.
    const auto before = folder.Entries();
    // Cancelled.
    backend.CancelFileChooser();
    document.CompareNets(list);
    EXPECT_TRUE(Alerts().empty());
    // Onto a folder: the write error in a stop alert.
    backend.AnswerSaveFile(folder.Path() / "taken");
    // The folder named "taken" occupies the report's path, so writing the report fails with a
    // write error.
    document.CompareNets(list);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    EXPECT_NE(Alerts()[0].message.find("Write Error"), std::string::npos) << Alerts()[0].message;
    // Onto the design's own file: refused.
    session.Alerts().Clear();
    backend.AnswerSaveFile(board);
    document.CompareNets(list);
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_NE(Alerts()[0].message.find("file of this design"), std::string::npos);
    EXPECT_EQ(ReadWhole(board), kBoard);
    EXPECT_EQ(folder.Entries(), before);
    // A file that cannot be opened at all: a stop alert naming it, and no report.
    session.Alerts().Clear();
    // The list cannot be opened, so the comparison stops before any report chooser; no answer was
    // queued for one, and none is left over.
    document.CompareParts(folder.Path() / "missing.prt");
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Stop);
    EXPECT_EQ(Alerts()[0].message, "The file \u201Cmissing.prt\u201D could not be opened.");
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

} // namespace

namespace {

// The nets are first exported beside the board, then chosen back through 1063. The count of two
// choosers is the export's save chooser plus the list chooser, with no report chooser after the
// note.
TEST_F(DocumentCommandsTest, TheCompareCommandsChooseTheListThenReport) {
    CTavrinDocument& document = OpenBoard();
    const std::filesystem::path nets = folder.Path() / "board.tav.net";
    backend.AnswerSaveFile(nets);
    ASSERT_TRUE(document.ProcessCommand(1037, nullptr));
    // The very nets: the note, and no report chooser after the list's chooser.
    backend.AnswerChooseFile(nets);
    EXPECT_TRUE(document.ProcessCommand(1063, nullptr));
    ASSERT_EQ(Alerts().size(), 1U);
    EXPECT_EQ(Alerts()[0].kind, platform::AlertKind::Note);
    EXPECT_EQ(Alerts()[0].message, Message(12));
    EXPECT_EQ(backend.FileChooserCount(), 2);
    // A part list that differs: the report where the user chooses.
    session.Alerts().Clear();
    const std::filesystem::path parts = folder.Write("other.prt", "Part R0805 { Name R9 }\nEnd\n");
    const std::filesystem::path report = folder.Path() / "PartDifferences.txt";
    // Two answers are queued in the order they are asked for: first the list, then the report's
    // place.
    backend.AnswerChooseFile(parts);
    backend.AnswerSaveFile(report);
    EXPECT_TRUE(document.ProcessCommand(1064, nullptr));
    EXPECT_TRUE(Alerts().empty());
    const ReportSides sides = SplitReport(ReadWhole(report), 9, 10);
    ASSERT_TRUE(sides.headed) << ReadWhole(report);
    // The file lists only R9, so R1 is reported on the design's side and R9 on the file's side.
    EXPECT_NE(sides.design.find("Name R1 "), std::string::npos) << sides.design;
    EXPECT_NE(sides.file.find("Name R9 "), std::string::npos) << sides.file;
    // The choosers are over: both commands are enabled again.
    EXPECT_TRUE(Enabled(document, 1063));
    EXPECT_TRUE(Enabled(document, 1064));
    EXPECT_EQ(backend.RemainingAnswers(), 0U);
}

} // namespace
