// Tests of a layer's list of webs, which is linked through the webs: the order kept by the
// list's edits, walks during edits, and webs or layers that go while a web is listed.
#include "support/CopperFixture.h"

#include "design/Design.h"
#include "geometry/Layer.h"
#include "geometry/PegWeb.h"
#include "geometry/WebList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace {

class WebListTest : public CopperTest {};

// Five single-peg webs A to E listed in that order on layer 0 of a board.
struct FiveWebs {
    FiveWebs() {
        for (int n = 0; n < 5; ++n) {
            const std::string leg = "{ " + std::to_string(n * 100) + " 0 }";
            webs.push_back(board.Web(leg.c_str()));
        }
    }

    Layer& layer() { return *board.group[0]; }
    // The names of the listed webs in list order, walked forwards and, to check the back links,
    // backwards from the end.
    std::string Forwards() {
        std::string names;
        for (PegWeb* web : layer().Webs()) {
            names += Name(web);
        }
        return names;
    }
    std::string Backwards() {
        std::string names;
        const WebList& list = layer().Webs();
        for (auto at = list.end(); at != list.begin();) {
            names.insert(names.begin(), Name(*--at));
        }
        return names;
    }
    // The names of the webs in the list's kept array.
    std::string Kept() {
        std::string names;
        for (PegWeb* web : layer().Webs().InOrder()) {
            names += Name(web);
        }
        return names;
    }
    char Name(const PegWeb* web) const {
        const auto found = std::find(webs.begin(), webs.end(), web);
        return found == webs.end() ? '?' : static_cast<char>('A' + (found - webs.begin()));
    }
    PegWeb& Web(char name) { return *webs[static_cast<std::size_t>(name - 'A')]; }

    CopperBoard board{1};
    std::vector<PegWeb*> webs;
};

TEST_F(WebListTest, EditsKeepTheOrderAndThePlacesAgree) {
    struct Case {
        const char* name;
        std::function<void(FiveWebs&)> edit;
        const char* order;
    };
    const Case cases[] = {
        {"listed in order", [](FiveWebs&) {}, "ABCDE"},
        {"moved to the front", [](FiveWebs& f) { f.layer().MoveWebTo(f.Web('D'), 0); }, "DABCE"},
        {"moved into the middle", [](FiveWebs& f) { f.layer().MoveWebTo(f.Web('A'), 2); }, "BCADE"},
        {"moved past the end", [](FiveWebs& f) { f.layer().MoveWebTo(f.Web('B'), 99); }, "ACDEB"},
        {"moved to the end", [](FiveWebs& f) { f.layer().MoveWebToEnd(f.Web('A')); }, "BCDEA"},
        {"taken off", [](FiveWebs& f) { f.layer().UnInstallWeb(f.Web('C')); }, "ABDE"},
        {"first and last taken off",
         [](FiveWebs& f) {
             f.layer().UnInstallWeb(f.Web('A'));
             f.layer().UnInstallWeb(f.Web('E'));
         },
         "BCD"},
        {"taken off and listed again at the end",
         [](FiveWebs& f) {
             f.layer().UnInstallWeb(f.Web('B'));
             f.layer().InstallWeb(f.Web('B'));
         },
         "ACDEB"},
        {"moved away and back to its key",
         [](FiveWebs& f) {
             const std::size_t key = f.layer().WebKey(f.Web('B'));
             f.layer().MoveWebToEnd(f.Web('B'));
             f.layer().MoveWebTo(f.Web('D'), 0);
             f.layer().MoveWebToKey(f.Web('B'), key);
         },
         "DABCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FiveWebs f;
        // The array kept before the edit is made again after it.
        EXPECT_EQ(f.Kept(), "ABCDE");
        c.edit(f);
        EXPECT_EQ(f.Forwards(), c.order);
        EXPECT_EQ(f.Backwards(), c.order);
        EXPECT_EQ(f.Kept(), c.order);
        const std::string order = c.order;
        EXPECT_EQ(f.layer().Webs().size(), order.size());
        EXPECT_EQ(f.Name(f.layer().Webs().front()), order.front());
        EXPECT_EQ(f.Name(f.layer().Webs().back()), order.back());
        std::size_t lastKey = 0;
        for (std::size_t place = 0; place < order.size(); ++place) {
            PegWeb& web = f.Web(order[place]);
            EXPECT_EQ(f.layer().WebPlace(web), place) << order[place];
            EXPECT_GT(f.layer().WebKey(web), lastKey) << "keys grow along the list";
            lastKey = f.layer().WebKey(web);
        }
        for (PegWeb* web : f.webs) {
            if (order.find(f.Name(web)) == std::string::npos) {
                EXPECT_EQ(f.layer().WebPlace(*web), Layer::kNotListed);
                EXPECT_FALSE(web->Installed());
                f.layer().InstallWeb(*web); // the board deletes the webs its layer lists
            }
        }
    }
}

TEST_F(WebListTest, AWalkMeetsWebsListedAtTheEndAndOutlivesTheRemovalOfOthers) {
    FiveWebs f;
    std::string seen;
    for (PegWeb* web : f.layer().Webs()) {
        seen += f.Name(web);
        if (web == &f.Web('B')) {
            f.layer().UnInstallWeb(f.Web('C'));
            f.layer().MoveWebToEnd(f.Web('A'));
        }
    }
    EXPECT_EQ(seen, "ABDEA");
    EXPECT_EQ(f.Forwards(), "BDEA");
    f.layer().InstallWeb(f.Web('C'));
}

TEST_F(WebListTest, AWebFreedWhileListedLeavesTheList) {
    FiveWebs f;
    for (char name : {'C', 'A', 'E'}) {
        PegWeb& web = f.Web(name);
        web.Unplant();
        web.DeleteWeb();
        delete &web;
        f.webs[static_cast<std::size_t>(name - 'A')] = nullptr;
    }
    EXPECT_EQ(f.Forwards(), "BD");
    EXPECT_EQ(f.Backwards(), "BD");
    EXPECT_EQ(f.layer().Webs().size(), 2U);
}

TEST_F(WebListTest, WebsOutlivingTheirLayerAreListedNowhere) {
    Design design;
    auto* first = new LayerPeg;
    auto* second = new LayerPeg;
    auto* one = new PegWeb(*first, 'L', 0);
    auto* two = new PegWeb(*second, 'L', 0);
    {
        Layer layer(0, design);
        layer.InstallWeb(*one);
        layer.InstallWeb(*two);
        EXPECT_EQ(layer.Webs(), (std::list<PegWeb*>{one, two}));
    }
    EXPECT_FALSE(one->Installed());
    EXPECT_FALSE(two->Installed());
    // Freed after their layer, the webs do not reach back into it.
    for (PegWeb* web : {one, two}) {
        web->DeleteWeb();
        delete web;
    }
}

TEST_F(WebListTest, EmptyingTheListHandsOverEveryWebInOrderUnlinked) {
    // The list is emptied from its kept array when it holds one, else through the links; either
    // way each web is handed over once, in order, and may be freed then.
    struct Case {
        const char* name;
        bool askArray;
        bool editAfter;
    };
    const Case cases[] = {
        {"the array never asked", false, false},
        {"the array kept", true, false},
        {"the array asked before an edit", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<PegWeb*> webs;
        WebList list;
        for (int n = 0; n < 20; ++n) {
            webs.push_back(new PegWeb(*new LayerPeg, 'L', 0));
            list.PushBack(*webs.back());
        }
        std::vector<PegWeb*> expected = webs;
        if (test.askArray) {
            ASSERT_EQ(list.InOrder(), webs);
        }
        if (test.editAfter) {
            list.Erase(*webs[3]);
            list.InsertBefore(webs[0], *webs[3]);
            std::rotate(expected.begin(), expected.begin() + 3, expected.begin() + 4);
        }
        std::vector<PegWeb*> handed;
        std::vector<PegWeb*> kept;
        list.ClearEach([&](PegWeb& web) {
            handed.push_back(&web);
            // Every other web is freed as it is handed over, the rest kept to be listed again.
            if (handed.size() % 2 == 0) {
                LayerPeg* root = web.FirstPeg();
                web.SetPeg(nullptr);
                delete &web;
                delete root;
            } else {
                kept.push_back(&web);
            }
        });
        EXPECT_EQ(handed, expected);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.begin(), list.end());
        EXPECT_TRUE(list.InOrder().empty());
        // The webs kept left unlinked: a list of them holds just them, both ways.
        WebList again;
        for (PegWeb* web : kept) {
            again.PushBack(*web);
        }
        EXPECT_EQ(std::vector<PegWeb*>(again.begin(), again.end()), kept);
        std::vector<PegWeb*> backwards;
        for (auto at = again.end(); at != again.begin();) {
            backwards.insert(backwards.begin(), *--at);
        }
        EXPECT_EQ(backwards, kept);
        again.ClearEach([](PegWeb& web) {
            LayerPeg* root = web.FirstPeg();
            web.SetPeg(nullptr);
            delete &web;
            delete root;
        });
    }
}

} // namespace
