// The menu model that both backends show: menus of items with text, mark, enabling, a command
// and a key equivalent, the menu bar that holds them, and the menu resources.
#pragma once

#include "platform/framework/Events.h"
#include "platform/framework/FrameworkTypes.h"

#include <string>
#include <vector>

// A menu item as the resources give it. Command 0 means "the synthetic command of the menu and
// item". Text "-" is a separator. keyChar 0 means no key equivalent.
struct MenuItemResource {
    std::string text{};
    CommandT command = cmd_Nothing;
    char keyChar = 0;
    uint16_t keyModifiers = cmdKey;
    bool enabled = true;
    // The id of the menu that hangs from this item (0: none).
    ResIDT subMenuID = 0;
};

struct MenuResource {
    ResIDT id = 0;
    std::string title{};
    std::vector<MenuItemResource> items{};
};

struct MenuBarResource {
    ResIDT id = 0;
    std::vector<ResIDT> menuIDs{};
};

// The menus and menu bars built into the program (resources/menus/).
const std::vector<MenuResource>& BuiltInMenus();
const std::vector<MenuBarResource>& BuiltInMenuBars();
const MenuResource* FindMenuResource(ResIDT id);

// The check mark a command status sets (any other non-zero mark is shown as a check too).
constexpr uint16_t kCheckMarkChar = 18;

// One menu. Items are numbered from 1. The menu changes only through its members, each of which
// tells the backend that menus changed.
class LMenu {
public:
    LMenu(ResIDT menuID, const std::string& title);
    // The menu of a menu resource; throws std::runtime_error when there is none.
    explicit LMenu(ResIDT menuID);
    // Menus of their own kind (the Window menu) are deleted through the menu bar's LMenu*.
    virtual ~LMenu() = default;
    LMenu(const LMenu&) = default;
    LMenu& operator=(const LMenu&) = default;

    ResIDT GetMenuID() const { return mMenuID; }
    const std::string& GetTitle() const { return mTitle; }
    void SetTitle(const std::string& title);
    int16_t CountItems() const { return static_cast<int16_t>(mItems.size()); }

    // Inserts an item after the given one (0: at the top; CountItems(): at the end). A command of
    // 0 makes the item's command synthetic.
    void InsertCommand(const std::string& text, CommandT command, int16_t afterItem);
    void AppendCommand(const std::string& text, CommandT command = cmd_Nothing);
    void AppendSeparator();
    // Removes an item; items after it move up by one. Out of range: nothing.
    void RemoveItem(int16_t item);
    void RemoveAllItems();

    // The item's own command, or its synthetic command; cmd_Nothing out of range.
    CommandT CommandFromIndex(int16_t item) const;
    // The first item whose command (own or synthetic) is the given one; 0 when none.
    int16_t IndexFromCommand(CommandT command) const;
    bool IsSeparator(int16_t item) const;

    std::string GetItemText(int16_t item) const;
    void SetItemText(int16_t item, const std::string& text);
    bool IsItemEnabled(int16_t item) const;
    void SetItemEnabled(int16_t item, bool enabled);
    uint16_t GetItemMark(int16_t item) const;
    // Giving an item a mark (none included) makes it an item that carries one from then on.
    void SetItemMark(int16_t item, uint16_t mark);
    // Whether the item carries a mark: it was given one, by its command's status or directly,
    // even if the mark is none now. Backends show such items with room for the mark and the
    // others as plain items.
    bool ItemUsesMark(int16_t item) const;
    char GetItemKey(int16_t item) const;
    uint16_t GetItemKeyModifiers(int16_t item) const;
    void SetItemKey(int16_t item, char keyChar, uint16_t modifiers = cmdKey);
    // The id of the submenu that hangs from the item (0: none). The submenu itself is installed
    // in the menu bar as a hierarchical menu.
    ResIDT GetItemSubMenu(int16_t item) const;
    void SetItemSubMenu(int16_t item, ResIDT subMenuID);

    // The item whose key equivalent is typed by the character with the modifiers; 0 when none.
    // Letters match in either case; shift may be held for a character it produces.
    int16_t FindKeyItem(uint8_t charCode, uint16_t modifiers) const;

private:
    struct Item {
        std::string text;
        CommandT command = cmd_Nothing;
        bool enabled = true;
        uint16_t mark = 0;
        char keyChar = 0;
        uint16_t keyModifiers = cmdKey;
        ResIDT subMenu = 0;
        // Given a mark at some time (SetItemMark): shown with room for one.
        bool usesMark = false;
    };
    const Item* At(int16_t item) const;
    Item* At(int16_t item);
    void Changed() const;

    ResIDT mMenuID;
    std::string mTitle;
    std::vector<Item> mItems;
};

// The menu bar: the menus in order. The current menu bar is the one menu key equivalents and
// menu choices go through; it owns its menus.
class LMenuBar {
public:
    LMenuBar();
    // The menus of a menu bar resource; throws std::runtime_error when there is none.
    explicit LMenuBar(ResIDT menuBarID);
    LMenuBar(const LMenuBar&) = delete;
    LMenuBar& operator=(const LMenuBar&) = delete;
    ~LMenuBar();

    static LMenuBar* GetCurrentMenuBar() { return sCurrent; }
    // InstallMenu's place for a submenu: it hangs from the items that name it and is not shown in
    // the bar itself.
    static constexpr ResIDT kHierarchical = -1;

    // Takes ownership of the menu and puts it before the menu with the given id (0 or an id not
    // in the bar: at the end; kHierarchical: among the submenus).
    void InstallMenu(LMenu* menu, ResIDT beforeID = 0);
    // Takes the menu (of the bar or a submenu) out without deleting it.
    void RemoveMenu(LMenu* menu);
    // A menu of the bar or a submenu.
    LMenu* FetchMenu(ResIDT menuID) const;
    // The menus shown in the bar, in order.
    const std::vector<LMenu*>& GetMenus() const { return mMenus; }
    // The submenus, in the order they were installed.
    const std::vector<LMenu*>& GetSubMenus() const { return mSubMenus; }

    // The command of the menu item a key equivalent stands for; cmd_Nothing when none. Sets the
    // menu and item when found.
    CommandT FindKeyCommand(uint8_t charCode, uint16_t modifiers, ResIDT& outMenuID,
                            int16_t& outItem) const;
    // The command of a menu choice.
    CommandT MenuChoiceToCommand(ResIDT menuID, int16_t item) const;
    // Asks the commander chain, from the target, about every item of the bar's menus and the
    // submenus: enabling, marks and texts.
    void UpdateMenus();

private:
    std::vector<LMenu*> mMenus;
    std::vector<LMenu*> mSubMenus;
    static inline LMenuBar* sCurrent = nullptr;
};
