// Menus on screen: each regular window's menu bar built from the framework's, brought up to date
// (enabling, marks, texts) by asking the target's chain as a menu opens, and popup menus.
#include "platform/framework/LMenu.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/UDesktop.h"
#include "platform/framework/UEventDispatcher.h"
#include "platform/gtk/GtkInternal.h"

#include <cctype>
#include <string>

namespace {

constexpr const char* kMenuKey = "tavrin-menu";
constexpr const char* kItemKey = "tavrin-item";

// The menu bar's shape: what needs new widgets when it changes (texts, enabling and marks are
// changed in place, so that an open menu stays open).
std::string ShapeOf(const LMenuBar* bar) {
    std::string shape;
    if (bar == nullptr) {
        return shape;
    }
    std::vector<LMenu*> menus = bar->GetMenus();
    menus.insert(menus.end(), bar->GetSubMenus().begin(), bar->GetSubMenus().end());
    for (const LMenu* menu : menus) {
        shape += std::to_string(menu->GetMenuID()) + ":" + menu->GetTitle() + "{";
        for (int16_t item = 1; item <= menu->CountItems(); ++item) {
            shape += menu->IsSeparator(item) ? '-' : (menu->ItemUsesMark(item) ? '*' : '+');
            shape += menu->GetItemKey(item);
            shape += std::to_string(menu->GetItemKeyModifiers(item)) + ">" +
                     std::to_string(menu->GetItemSubMenu(item)) + ";";
        }
        shape += "}";
    }
    return shape;
}

// A menu item widget: a separator, a check item when `check` (an item that carries a mark, so
// that the mark can show), otherwise a plain item (one that opens a submenu is always plain).
GtkWidget* MakeItem(const LMenu& menu, int16_t item, bool check) {
    if (menu.IsSeparator(item)) {
        return gtk_separator_menu_item_new();
    }
    if (menu.GetItemSubMenu(item) != 0) {
        return gtk_menu_item_new_with_label(menu.GetItemText(item).c_str());
    }
    const std::string text = menu.GetItemText(item);
    GtkWidget* widget = check ? gtk_check_menu_item_new_with_label(text.c_str())
                              : gtk_menu_item_new_with_label(text.c_str());
    char key = menu.GetItemKey(item);
    if (key != 0) {
        uint16_t modifiers = menu.GetItemKeyModifiers(item);
        int mask = ((modifiers & cmdKey) ? GDK_CONTROL_MASK : 0) |
                   ((modifiers & shiftKey) ? GDK_SHIFT_MASK : 0) |
                   ((modifiers & optionKey) ? GDK_MOD1_MASK : 0) |
                   ((modifiers & controlKey) ? GDK_SUPER_MASK : 0);
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        if (GTK_IS_ACCEL_LABEL(label)) {
            guint keyval = gdk_unicode_to_keyval(
                static_cast<guint32>(std::tolower(static_cast<unsigned char>(key))));
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval,
                                      static_cast<GdkModifierType>(mask));
        }
    }
    return widget;
}

// The item's text and enabling, and its mark when it is a check item.
void ShowItemState(GtkWidget* widget, const LMenu& menu, int16_t item, bool marked) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(widget) || !GTK_IS_MENU_ITEM(widget) || menu.IsSeparator(item)) {
        return;
    }
    const bool check = GTK_IS_CHECK_MENU_ITEM(widget);
    std::string text = menu.GetItemText(item);
    const gchar* shown = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
    if (shown == nullptr || text != shown) {
        gtk_menu_item_set_label(GTK_MENU_ITEM(widget), text.c_str());
    }
    gtk_widget_set_sensitive(widget, menu.IsItemEnabled(item));
    if (check) {
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), marked);
    }
}

// The items of a submenu hanging from `parent`, when it has one: their states follow the model.
void ShowSubMenuState(GtkWidget* parent, const LMenuBar& bar) {
    if (!GTK_IS_MENU_ITEM(parent)) {
        return;
    }
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(parent));
    if (submenu == nullptr) {
        return;
    }
    GList* children = gtk_container_get_children(GTK_CONTAINER(submenu));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* widget = GTK_WIDGET(child->data);
        auto menuID =
            static_cast<ResIDT>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kMenuKey)));
        auto item =
            static_cast<int16_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kItemKey)));
        if (const LMenu* menu = bar.FetchMenu(menuID)) {
            ShowItemState(widget, *menu, item, menu->GetItemMark(item) != 0);
        }
    }
    g_list_free(children);
}

} // namespace

GtkWidget* GtkNative::MakeMenuBarItem(const LMenuBar& bar, const LMenu& menu, int16_t item) {
    GtkWidget* widget = MakeItem(menu, item, menu.ItemUsesMark(item));
    g_object_set_data(G_OBJECT(widget), kMenuKey,
                      GINT_TO_POINTER(static_cast<int>(menu.GetMenuID())));
    g_object_set_data(G_OBJECT(widget), kItemKey, GINT_TO_POINTER(static_cast<int>(item)));
    mUpdatingWidgets = true;
    ShowItemState(widget, menu, item, menu.GetItemMark(item) != 0);
    mUpdatingWidgets = false;
    const LMenu* sub =
        menu.GetItemSubMenu(item) != 0 ? bar.FetchMenu(menu.GetItemSubMenu(item)) : nullptr;
    // A submenu hangs from its item (one level: a submenu's own submenus are not followed, so a
    // menu naming itself cannot loop); the item itself opens it and runs no command.
    if (sub != nullptr && sub != &menu) {
        GtkWidget* items = gtk_menu_new();
        gtk_style_context_add_class(gtk_widget_get_style_context(items), "tavrin-menu");
        for (int16_t subItem = 1; subItem <= sub->CountItems(); ++subItem) {
            GtkWidget* child = MakeItem(*sub, subItem, sub->ItemUsesMark(subItem));
            g_object_set_data(G_OBJECT(child), kMenuKey,
                              GINT_TO_POINTER(static_cast<int>(sub->GetMenuID())));
            g_object_set_data(G_OBJECT(child), kItemKey,
                              GINT_TO_POINTER(static_cast<int>(subItem)));
            mUpdatingWidgets = true;
            ShowItemState(child, *sub, subItem, sub->GetItemMark(subItem) != 0);
            mUpdatingWidgets = false;
            g_signal_connect(child, "activate", G_CALLBACK(OnMenuItem), this);
            gtk_menu_shell_append(GTK_MENU_SHELL(items), child);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), items);
    } else if (menu.GetItemSubMenu(item) == 0) {
        g_signal_connect(widget, "activate", G_CALLBACK(OnMenuItem), this);
    }
    return widget;
}

void GtkNative::BuildMenuBar() {
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    GList* children = gtk_container_get_children(GTK_CONTAINER(mMenuBar));
    for (GList* child = children; child != nullptr; child = child->next) {
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    mMenuItems.clear();
    mMenuShape = ShapeOf(bar);
    if (bar == nullptr) {
        return;
    }
    for (const LMenu* menu : bar->GetMenus()) {
        GtkWidget* title = gtk_menu_item_new_with_label(menu->GetTitle().c_str());
        GtkWidget* items = gtk_menu_new();
        gtk_style_context_add_class(gtk_widget_get_style_context(items), "tavrin-menu");
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), items);
        g_signal_connect(items, "show", G_CALLBACK(OnMenuShow), this);
        g_signal_connect(items, "hide", G_CALLBACK(OnMenuHide), this);
        std::vector<GtkWidget*>& widgets = mMenuItems.emplace_back();
        for (int16_t item = 1; item <= menu->CountItems(); ++item) {
            GtkWidget* widget = MakeMenuBarItem(*bar, *menu, item);
            gtk_menu_shell_append(GTK_MENU_SHELL(items), widget);
            widgets.push_back(widget);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(mMenuBar), title);
    }
    gtk_widget_show_all(mMenuBar);
    // Only a document window shows the bar: a palette or dialog keeps its height when the menus
    // change (a document closing takes its item from the Window menu).
    gtk_widget_set_visible(mMenuBar, mLayer == WindowLayer::Regular);
}

bool GtkNative::AnyMenuOpen() const {
    bool open = false;
    GList* titles = gtk_container_get_children(GTK_CONTAINER(mMenuBar));
    for (GList* title = titles; title != nullptr && !open; title = title->next) {
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(title->data));
        open = menu != nullptr && gtk_widget_get_visible(menu);
    }
    g_list_free(titles);
    return open;
}

void GtkNative::SyncMenuBar() {
    LMenuBar* bar = LMenuBar::GetCurrentMenuBar();
    if (ShapeOf(bar) != mMenuShape) {
        // Destroying a menu while it opens or is open ends the program inside GTK: the new
        // widgets are made once the menus are closed.
        if (AnyMenuOpen()) {
            mRebuildPending = true;
        } else {
            // Which items carry a mark only their commands' status tells: asked first, so that
            // the new widgets are check items exactly where a mark can show.
            if (bar != nullptr) {
                bar->UpdateMenus();
            }
            BuildMenuBar();
        }
        return;
    }
    if (bar == nullptr) {
        return;
    }
    mUpdatingWidgets = true;
    const std::vector<LMenu*>& menus = bar->GetMenus();
    for (size_t m = 0; m < menus.size() && m < mMenuItems.size(); ++m) {
        for (int16_t item = 1; item <= menus[m]->CountItems(); ++item) {
            GtkWidget* widget = mMenuItems[m][static_cast<size_t>(item - 1)];
            ShowItemState(widget, *menus[m], item, menus[m]->GetItemMark(item) != 0);
            ShowSubMenuState(widget, *bar);
        }
    }
    mUpdatingWidgets = false;
}

void GtkNative::OnMenuShow(GtkWidget*, gpointer self) {
    auto* native = static_cast<GtkNative*>(self);
    if (native->mBackend == nullptr) {
        return;
    }
    // Enabling, marks and texts come from the target's chain as the menu opens.
    Guarded(*native->mBackend, [native] {
        if (LMenuBar* bar = LMenuBar::GetCurrentMenuBar()) {
            bar->UpdateMenus();
        }
        native->SyncMenuBar();
    });
}

void GtkNative::OnMenuHide(GtkWidget*, gpointer self) {
    auto* native = static_cast<GtkNative*>(self);
    if (native->mRebuildPending && !native->AnyMenuOpen() && native->mBackend != nullptr) {
        // The next pass of the event loop rebuilds the bar, after the menu has finished closing.
        native->mRebuildPending = false;
        native->mBackend->MenusChanged();
    }
}

void GtkNative::OnMenuItem(GtkMenuItem* item, gpointer self) {
    auto* native = static_cast<GtkNative*>(self);
    if (native->mUpdatingWidgets || native->mBackend == nullptr) {
        return;
    }
    auto menuID = static_cast<ResIDT>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kMenuKey)));
    auto index = static_cast<int16_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kItemKey)));
    // The command runs in the framework's loop, after the menu has closed.
    native->mBackend->queue.PushAction(
        [menuID, index] { UEventDispatcher::ChooseMenuItem(menuID, index); });
}

namespace {

struct PopupState {
    int16_t chosen = 0;
    bool done = false;
    bool filling = true;
};

void OnPopupItem(GtkMenuItem* item, gpointer data) {
    auto* state = static_cast<PopupState*>(data);
    if (!state->filling) {
        state->chosen =
            static_cast<int16_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kItemKey)));
    }
}

void OnPopupDone(GtkMenuShell*, gpointer data) {
    static_cast<PopupState*>(data)->done = true;
}

} // namespace

int16_t GtkBackendImpl::PopupMenu(const LMenu& menu, int16_t currentItem, Point globalTopLeft) {
    LWindow* window = UDesktop::FindWindowAt(globalTopLeft);
    if (window == nullptr) {
        window = UDesktop::GetActiveWindow();
    }
    GtkNative* native = window != nullptr ? NativeFor(window) : nullptr;
    GdkWindow* anchor = native != nullptr ? native->InputWindow() : nullptr;
    if (anchor == nullptr || menu.CountItems() == 0) {
        return 0;
    }
    PopupState state;
    GtkWidget* popup = gtk_menu_new();
    g_object_ref_sink(popup);
    gtk_style_context_add_class(gtk_widget_get_style_context(popup), "tavrin-menu");
    for (int16_t item = 1; item <= menu.CountItems(); ++item) {
        // Only the current (or marked) item is a check item: a popup is made afresh each time,
        // so the others need no check box, and the menu keeps their labels in line with it.
        const bool marked = item == currentItem || menu.GetItemMark(item) != 0;
        GtkWidget* widget = MakeItem(menu, item, marked);
        g_object_set_data(G_OBJECT(widget), kItemKey, GINT_TO_POINTER(static_cast<int>(item)));
        g_signal_connect(widget, "activate", G_CALLBACK(OnPopupItem), &state);
        ShowItemState(widget, menu, item, marked);
        gtk_widget_set_sensitive(widget, menu.IsItemEnabled(item));
        gtk_menu_shell_append(GTK_MENU_SHELL(popup), widget);
    }
    state.filling = false;
    g_signal_connect(popup, "deactivate", G_CALLBACK(OnPopupDone), &state);
    gtk_widget_show_all(popup);
    Rect bounds = window->GetGlobalBounds();
    GdkRectangle at{globalTopLeft.h - bounds.left, globalTopLeft.v - bounds.top, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(popup), anchor, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, mTrigger);
    if (!gtk_widget_get_visible(popup)) {
        state.done = true;
    }
    while (!state.done) {
        g_main_context_iteration(nullptr, TRUE);
    }
    gtk_widget_destroy(popup);
    g_object_unref(popup);
    // The release of the click that opened the menu went to the menu.
    InputState now = queue.State();
    if (ReadPointer(now)) {
        queue.SetState(now);
    }
    RethrowFailure();
    return state.chosen;
}
