// Menus and the menu bar.
#include "platform/framework/LMenu.h"

#include "platform/framework/LCommander.h"
#include "platform/framework/PlatformBackend.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Only these four modifier bits count when key equivalents are matched; any other bits, in the
// typed modifiers or in an item's, are masked off on both sides before they are compared.
constexpr uint16_t kKeyModifierMask = cmdKey | shiftKey | optionKey | controlKey;

// Both spellings count as separators: items with either text are created disabled, and UpdateMenus
// skips them.
bool IsSeparatorText(const std::string& text) {
    return text == "-" || text == "(-";
}

} // namespace

// Returns the first built-in menu with the id, searched in order, or null when there is none.
const MenuResource* FindMenuResource(ResIDT id) {
    for (const MenuResource& menu : BuiltInMenus()) {
        if (menu.id == id) {
            return &menu;
        }
    }
    return nullptr;
}

LMenu::LMenu(ResIDT menuID, const std::string& title) : mMenuID(menuID), mTitle(title) {}

// Each resource item is copied in order. A separator is forced disabled whatever the resource
// says. The mark starts at 0, and usesMark, which has no initializer here, keeps its default of
// false.
LMenu::LMenu(ResIDT menuID) : mMenuID(menuID) {
    const MenuResource* resource = FindMenuResource(menuID);
    if (resource == nullptr) {
        throw std::runtime_error("no menu resource " + std::to_string(menuID));
    }
    mTitle = resource->title;
    for (const MenuItemResource& item : resource->items) {
        mItems.push_back({item.text, item.command, item.enabled && !IsSeparatorText(item.text), 0,
                          item.keyChar, item.keyModifiers, item.subMenuID});
    }
}

void LMenu::SetTitle(const std::string& title) {
    mTitle = title;
    Changed();
}

void LMenu::InsertCommand(const std::string& text, CommandT command, int16_t afterItem) {
    // The clamp keeps the position in 0..CountItems(). For example, afterItem 2 in a five-item
    // menu inserts at vector index 2, so the new item becomes item 3. A negative value inserts at
    // the top, and a value past the end appends.
    size_t position = static_cast<size_t>(std::clamp<int>(afterItem, 0, CountItems()));
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(position),
                  Item{text, command, !IsSeparatorText(text), 0, 0, cmdKey, 0});
    Changed();
}

void LMenu::AppendCommand(const std::string& text, CommandT command) {
    InsertCommand(text, command, CountItems());
}

void LMenu::AppendSeparator() {
    // The separator gets cmd_Nothing, so CommandFromIndex still gives it a synthetic command.
    AppendCommand("-");
}

void LMenu::RemoveItem(int16_t item) {
    // At() does the 1-based range check, so item - 1 below is always a valid vector index.
    if (At(item) == nullptr) {
        return;
    }
    mItems.erase(mItems.begin() + (item - 1));
    Changed();
}

void LMenu::RemoveAllItems() {
    mItems.clear();
    Changed();
}

const LMenu::Item* LMenu::At(int16_t item) const {
    // Items are numbered from 1. Zero, negative numbers and numbers past the end give null, which
    // every getter turns into a neutral value.
    if (item < 1 || item > CountItems()) {
        return nullptr;
    }
    return &mItems[static_cast<size_t>(item - 1)];
}

LMenu::Item* LMenu::At(int16_t item) {
    // Reuses the const range check and strips const from the result, since the menu itself is not
    // const here.
    return const_cast<Item*>(static_cast<const LMenu*>(this)->At(item));
}

CommandT LMenu::CommandFromIndex(int16_t item) const {
    const Item* entry = At(item);
    if (entry == nullptr) {
        return cmd_Nothing;
    }
    // The synthetic command is built from the item's position, so inserting or removing an earlier
    // item changes the synthetic command of every item after it.
    return entry->command != cmd_Nothing ? entry->command : SyntheticCommand(mMenuID, item);
}

int16_t LMenu::IndexFromCommand(CommandT command) const {
    // Items are scanned from the top, so when two items share a command the lower-numbered one
    // wins. Returns 0 when no item matches.
    for (int16_t item = 1; item <= CountItems(); ++item) {
        if (CommandFromIndex(item) == command) {
            return item;
        }
    }
    return 0;
}

bool LMenu::IsSeparator(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr && IsSeparatorText(entry->text);
}

std::string LMenu::GetItemText(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr ? entry->text : std::string();
}

void LMenu::SetItemText(int16_t item, const std::string& text) {
    // The backend is told only of a real change; the same holds for enabling and submenus. This
    // keeps UpdateMenus from reporting a change for every item on each pass.
    if (Item* entry = At(item); entry != nullptr && entry->text != text) {
        entry->text = text;
        Changed();
    }
}

bool LMenu::IsItemEnabled(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr && entry->enabled;
}

void LMenu::SetItemEnabled(int16_t item, bool enabled) {
    if (Item* entry = At(item); entry != nullptr && entry->enabled != enabled) {
        entry->enabled = enabled;
        Changed();
    }
}

uint16_t LMenu::GetItemMark(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr ? entry->mark : 0;
}

void LMenu::SetItemMark(int16_t item, uint16_t mark) {
    // The backend is also notified when the mark value is unchanged but the item is only now
    // starting to carry a mark, because that changes how it is shown.
    if (Item* entry = At(item); entry != nullptr && (entry->mark != mark || !entry->usesMark)) {
        entry->mark = mark;
        entry->usesMark = true;
        Changed();
    }
}

bool LMenu::ItemUsesMark(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr && entry->usesMark;
}

char LMenu::GetItemKey(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr ? entry->keyChar : '\0';
}

uint16_t LMenu::GetItemKeyModifiers(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr ? entry->keyModifiers : 0;
}

void LMenu::SetItemKey(int16_t item, char keyChar, uint16_t modifiers) {
    // Unlike the other setters, this one notifies the backend even when the key and modifiers are
    // unchanged.
    if (Item* entry = At(item)) {
        entry->keyChar = keyChar;
        entry->keyModifiers = modifiers;
        Changed();
    }
}

ResIDT LMenu::GetItemSubMenu(int16_t item) const {
    const Item* entry = At(item);
    return entry != nullptr ? entry->subMenu : 0;
}

void LMenu::SetItemSubMenu(int16_t item, ResIDT subMenuID) {
    if (Item* entry = At(item); entry != nullptr && entry->subMenu != subMenuID) {
        entry->subMenu = subMenuID;
        Changed();
    }
}

int16_t LMenu::FindKeyItem(uint8_t charCode, uint16_t modifiers) const {
    // Example: typing 'q' with cmdKey gives typed 'Q', which matches an item with keyChar 'q' and
    // cmdKey. A letter needs exactly the item's modifiers, so cmd-shift-Q does not fire a cmd-Q
    // item. For '?' typed with cmd+shift, removing shift leaves cmdKey, which matches a '?' item
    // that wants cmdKey only.
    uint16_t held = modifiers & kKeyModifierMask;
    int typed = std::toupper(charCode);
    for (int16_t item = 1; item <= CountItems(); ++item) {
        const Item& entry = mItems[static_cast<size_t>(item - 1)];
        if (entry.keyChar == 0 ||
            std::toupper(static_cast<unsigned char>(entry.keyChar)) != typed) {
            continue;
        }
        uint16_t wanted = entry.keyModifiers & kKeyModifierMask;
        bool shiftMadeIt = !std::isalpha(typed) && (held & ~shiftKey) == wanted;
        if (held == wanted || shiftMadeIt) {
            return item;
        }
    }
    return 0;
}

void LMenu::Changed() const {
    // Changes made before a backend is installed, such as while menus are first built, are not
    // reported.
    if (PlatformBackend::IsInstalled()) {
        PlatformBackend::Current().MenusChanged();
    }
}

LMenuBar::LMenuBar() {
    // Each bar that is constructed becomes the current one, replacing any earlier bar.
    sCurrent = this;
}

LMenuBar::LMenuBar(ResIDT menuBarID) {
    const MenuBarResource* resource = nullptr;
    // There is no break, so if several resources share the id, the last one is used.
    for (const MenuBarResource& bar : BuiltInMenuBars()) {
        if (bar.id == menuBarID) {
            resource = &bar;
        }
    }
    if (resource == nullptr) {
        throw std::runtime_error("no menu bar resource " + std::to_string(menuBarID));
    }
    // If a menu cannot be built, the menus already made are deleted before the exception is
    // rethrown; the destructor does not run for a bar whose constructor did not finish.
    try {
        for (ResIDT menuID : resource->menuIDs) {
            mMenus.push_back(new LMenu(menuID));
        }
    } catch (...) {
        for (LMenu* menu : mMenus) {
            delete menu;
        }
        throw;
    }
    // The bar becomes current only after all of its menus have been built.
    sCurrent = this;
}

LMenuBar::~LMenuBar() {
    for (LMenu* menu : mMenus) {
        delete menu;
    }
    for (LMenu* menu : mSubMenus) {
        delete menu;
    }
    // sCurrent is cleared only when it points at this bar, so a newer bar that is current stays
    // current.
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

void LMenuBar::InstallMenu(LMenu* menu, ResIDT beforeID) {
    // A null menu, or one already held in either list, is ignored, so the same menu is never held
    // twice.
    if (menu == nullptr || std::find(mMenus.begin(), mMenus.end(), menu) != mMenus.end() ||
        std::find(mSubMenus.begin(), mSubMenus.end(), menu) != mSubMenus.end()) {
        return;
    }
    if (beforeID == kHierarchical) {
        mSubMenus.push_back(menu);
        if (PlatformBackend::IsInstalled()) {
            PlatformBackend::Current().MenusChanged();
        }
        return;
    }
    auto before = std::find_if(mMenus.begin(), mMenus.end(),
                               [beforeID](LMenu* m) { return m->GetMenuID() == beforeID; });
    // beforeID 0 appends. An id not found in the bar makes find_if return end(), which also
    // appends.
    mMenus.insert(beforeID == 0 ? mMenus.end() : before, menu);
    if (PlatformBackend::IsInstalled()) {
        PlatformBackend::Current().MenusChanged();
    }
}

void LMenuBar::RemoveMenu(LMenu* menu) {
    // The menu is erased from both lists and not deleted, so the caller owns it again. The backend
    // is notified even when the menu was in neither list.
    std::erase(mMenus, menu);
    std::erase(mSubMenus, menu);
    if (PlatformBackend::IsInstalled()) {
        PlatformBackend::Current().MenusChanged();
    }
}

LMenu* LMenuBar::FetchMenu(ResIDT menuID) const {
    // Bar menus are searched before submenus, so a bar menu wins when the same id appears in both.
    for (const std::vector<LMenu*>* menus : {&mMenus, &mSubMenus}) {
        for (LMenu* menu : *menus) {
            if (menu->GetMenuID() == menuID) {
                return menu;
            }
        }
    }
    return nullptr;
}

CommandT LMenuBar::FindKeyCommand(uint8_t charCode, uint16_t modifiers, ResIDT& outMenuID,
                                  int16_t& outItem) const {
    // The first match is returned: bar menus in order, then submenus, and within a menu the lowest
    // item.
    for (const std::vector<LMenu*>* menus : {&mMenus, &mSubMenus}) {
        for (LMenu* menu : *menus) {
            if (int16_t item = menu->FindKeyItem(charCode, modifiers); item != 0) {
                outMenuID = menu->GetMenuID();
                outItem = item;
                return menu->CommandFromIndex(item);
            }
        }
    }
    return cmd_Nothing;
}

CommandT LMenuBar::MenuChoiceToCommand(ResIDT menuID, int16_t item) const {
    LMenu* menu = FetchMenu(menuID);
    return menu != nullptr ? menu->CommandFromIndex(item) : cmd_Nothing;
}

void LMenuBar::UpdateMenus() {
    // Status is asked from the target, or from the top commander when there is none. When neither
    // exists, every non-separator item ends up disabled.
    LCommander* start = LCommander::GetTarget();
    if (start == nullptr) {
        start = LCommander::GetTopCommander();
    }
    // Iterates over one list holding the bar menus followed by the submenus.
    std::vector<LMenu*> menus = mMenus;
    menus.insert(menus.end(), mSubMenus.begin(), mSubMenus.end());
    for (LMenu* menu : menus) {
        for (int16_t item = 1; item <= menu->CountItems(); ++item) {
            if (menu->IsSeparator(item)) {
                continue;
            }
            // These defaults mean that a command nobody answers for is disabled, while its mark
            // and text are left as they were.
            bool enabled = false;
            bool usesMark = false;
            uint16_t mark = 0;
            std::string name;
            if (start != nullptr) {
                start->ProcessCommandStatus(menu->CommandFromIndex(item), enabled, usesMark, mark,
                                            name);
            }
            menu->SetItemEnabled(item, enabled);
            // The mark is set only when the status reports one, so an item's earlier mark stays
            // otherwise.
            if (usesMark) {
                menu->SetItemMark(item, mark);
            }
            if (!name.empty()) {
                menu->SetItemText(item, name);
            }
        }
    }
    // The pending-update flag is cleared only after every item has been updated.
    LCommander::SetUpdateCommandStatus(false);
}
