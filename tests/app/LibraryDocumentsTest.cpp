// The library window over the open documents: its popup lists the design windows, chooses the
// library of another design, and a revert refills the list from the file read again.
#include "support/DocumentFixture.h"

#include "design/Design.h"
#include "parts/Part.h"
#include "view/CTavrinView.h"
#include "view/LibraryWindow.h"
#include "view/PartListTable.h"
#include "view/PartPreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a two-layer design text with one part type per name, each a single circle pad and one
// pin; for example {"A1", "A2"} gives two Type blocks before End, so the library lists A1 and A2.
std::string Library(const std::vector<std::string>& types) {
    std::string text = "Setup {\nLayers 2 TraceWidth 10 Spacing 10\n}\n";
    for (const std::string& type : types) {
        text += "Type " + type + " { Pad A { Circle 20 } Pin 1 { A 0 0 0 0 0 U } }\n";
    }
    return text + "End\n";
}

class LibraryDocumentsTest : public DocumentFixture {
protected:
    // Deletes the library window that ShowLibraryParts leaves behind, reached through Existing(),
    // so a window made in one test does not outlive it.
    ~LibraryDocumentsTest() override { delete LibraryWindow::Existing(); }

    // Walks the list from row 1 through CountRows inclusive; a row whose PartAt gives null reads
    // "(gone)", so a stale row shows up in the comparison instead of being dereferenced.
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        const DeferredListTable& list = *LibraryWindow::Existing()->List();
        for (uint32_t row = 1; row <= list.CountRows(); ++row) {
            const Part* part = list.PartAt(row);
            rows.push_back(part != nullptr ? std::string(part->Name()) : "(gone)");
        }
        return rows;
    }
    static std::vector<std::string> MenuItems(LibraryPopup& popup) {
        std::vector<std::string> items;
        // Menu items are numbered from 1 to CountItems inclusive.
        for (int16_t item = 1; item <= popup.GetMenu()->CountItems(); ++item) {
            items.push_back(popup.GetMenu()->GetItemText(item));
        }
        return items;
    }
};

TEST_F(LibraryDocumentsTest, ThePopupListsTheDesignWindowsAndShowsTheLibraryChosen) {
    CTavrinDocument* first = Open(folder.Write("first.tav", Library({"A1", "A2"})));
    CTavrinDocument* second = Open(folder.Write("second.tav", Library({"B1"})));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    LibraryWindow::ShowLibraryParts(first->MyView());
    LibraryWindow& library = *LibraryWindow::Existing();
    // The dynamic_cast to a reference throws if the pane with the popup's ID is not a
    // LibraryPopup.
    auto& popup = dynamic_cast<LibraryPopup&>(*library.FindPaneByID(LibraryWindow::kPopupID));
    EXPECT_EQ(popup.GetDescriptor(), Title(*first));
    popup.FillOutMenu();
    EXPECT_EQ(MenuItems(popup), (std::vector<std::string>{Title(*first), Title(*second)}));
    EXPECT_EQ(popup.GetCurrentMenuItem(), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1", "A2"}));

    // The second item: the second design's library.
    int32_t item = 2;
    // Sends the popup's ID with item 2, as the popup would broadcast it; the window switches its
    // list, the list's view and the popup's descriptor to the second design.
    library.ListenToMessage(LibraryWindow::kPopupID, &item);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B1"}));
    EXPECT_EQ(library.List()->MyView(), second->MyView());
    EXPECT_EQ(popup.GetDescriptor(), Title(*second));

    // Two windows of one title: the last of them is the current item.
    first->GetWindow()->SetDescriptor("same");
    second->GetWindow()->SetDescriptor("same");
    popup.SetDescriptor("same");
    popup.FillOutMenu();
    EXPECT_EQ(popup.GetCurrentMenuItem(), 2);
    popup.SetDescriptor("none of them");
    popup.FillOutMenu();
    EXPECT_EQ(popup.GetCurrentMenuItem(), 1);
}

// Hears what the popup broadcasts.
class PopupListener : public LListener {
public:
    void ListenToMessage(MessageT message, void* ioParam) override {
        // Assumes every message it hears carries a pointer to an int32_t.
        heard.emplace_back(message, *static_cast<int32_t*>(ioParam));
    }
    std::vector<std::pair<MessageT, int32_t>> heard;
};

TEST_F(LibraryDocumentsTest, AClickPopsUpTheDesignsOpenAtThatMomentAndBroadcastsOnlyTheChoice) {
    CTavrinDocument* first = Open(folder.Write("first.tav", Library({"A1", "A2"})));
    ASSERT_NE(first, nullptr);
    LibraryWindow::ShowLibraryParts(first->MyView());
    LibraryWindow& library = *LibraryWindow::Existing();
    auto& popup = dynamic_cast<LibraryPopup&>(*library.FindPaneByID(LibraryWindow::kPopupID));
    // A design opened after the window was filled, and a current item the menu will change.
    CTavrinDocument* second = Open(folder.Write("second.tav", Library({"B1"})));
    ASSERT_NE(second, nullptr);
    // Broadcasting stops around SetCurrentMenuItem(0) so this setup reaches no listener; the
    // listener is added afterwards, so everything it hears comes from the click.
    popup.StopBroadcasting();
    popup.SetCurrentMenuItem(0);
    popup.StartBroadcasting();
    PopupListener listener;
    popup.AddListener(&listener);

    // Item 2 exists only if the menu was made when it popped up.
    backend.AnswerPopup(2);
    Rect frame;
    popup.CalcPortFrameRect(frame);
    backend.Click(HeadlessBackend::GlobalPoint(library, {frame.left + 5, frame.top + 5}));
    backend.RunPending();
    EXPECT_EQ(MenuItems(popup), (std::vector<std::string>{Title(*first), Title(*second)}));
    // Exactly one broadcast is expected, the popup's ID with the chosen item 2.
    EXPECT_EQ(listener.heard,
              (std::vector<std::pair<MessageT, int32_t>>{{LibraryWindow::kPopupID, 2}}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B1"}));
    EXPECT_TRUE(popup.IsBroadcasting());
    // The listener is a local, so it is removed before it goes out of scope.
    popup.RemoveListener(&listener);
}

TEST_F(LibraryDocumentsTest, ARevertRefillsAnOpenWindowFromTheFile) {
    const std::filesystem::path file = folder.Write("board.tav", Library({"A1"}));
    CTavrinDocument* document = Open(file);
    ASSERT_NE(document, nullptr);
    LibraryWindow::ShowLibraryParts(document->MyView());
    ASSERT_EQ(Rows(), (std::vector<std::string>{"A1"}));
    // Rewrites the open document's file; DoRevert reads it again, so the list gains C7 and the
    // preview's selected part is cleared.
    folder.Write("board.tav", Library({"A1", "C7"}));
    document->DoRevert();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1", "C7"}));
    EXPECT_EQ(LibraryWindow::Existing()->Preview()->SelectedPart(), nullptr);
}

} // namespace
