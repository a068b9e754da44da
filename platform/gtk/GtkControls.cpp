// The native widgets that show the framework's controls. The framework owns the controls' state
// and takes every click and key itself; the widgets follow it (place, visibility, enabling,
// title, value, highlight), except the scroll bars, which GTK moves and whose moves go back to
// the scroller.
#include "platform/framework/Controls.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LScrollerView.h"
#include "platform/framework/LWindow.h"
#include "platform/framework/TextTraits.h"
#include "platform/gtk/GtkInternal.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

using Kind = MirroredControl::Kind;

std::optional<Kind> KindOf(LPane& pane) {
    // Kinds are tested in this fixed order and the first successful cast wins. A pane of none of
    // these classes gets no widget (nullopt).
    if (dynamic_cast<LPushButton*>(&pane) != nullptr) {
        return Kind::PushButton;
    }
    if (dynamic_cast<LCheckBox*>(&pane) != nullptr) {
        return Kind::CheckBox;
    }
    if (dynamic_cast<LRadioButton*>(&pane) != nullptr) {
        return Kind::RadioButton;
    }
    if (auto* bevel = dynamic_cast<LBevelButton*>(&pane)) {
        // A bevel button with a menu is mirrored as a menu-showing button, one without as a
        // toggle.
        return bevel->GetMenu() != nullptr ? Kind::BevelMenu : Kind::BevelButton;
    }
    if (dynamic_cast<LPopupButton*>(&pane) != nullptr) {
        return Kind::PopupButton;
    }
    if (dynamic_cast<LTabsControl*>(&pane) != nullptr) {
        return Kind::Tabs;
    }
    if (dynamic_cast<LStaticText*>(&pane) != nullptr) {
        return Kind::StaticText;
    }
    if (dynamic_cast<LGroupBox*>(&pane) != nullptr) {
        return Kind::GroupBox;
    }
    if (dynamic_cast<LEditField*>(&pane) != nullptr) {
        return Kind::EditField;
    }
    if (dynamic_cast<LScrollerView*>(&pane) != nullptr) {
        return Kind::Scroller;
    }
    return std::nullopt;
}

void CollectPanes(LPane& pane, std::set<LPane*>& out) {
    // Gathers the pane and, through every LView, all its subpanes recursively. SyncControls uses
    // the set to find mirrors whose pane no longer exists.
    out.insert(&pane);
    if (auto* view = dynamic_cast<LView*>(&pane)) {
        for (LPane* sub : view->GetSubPanes()) {
            CollectPanes(*sub, out);
        }
    }
}

std::vector<std::string> MenuTexts(const LMenu* menu) {
    std::vector<std::string> texts;
    if (menu != nullptr) {
        // The framework numbers menu items from 1. A null menu yields an empty list.
        for (int16_t item = 1; item <= menu->CountItems(); ++item) {
            texts.push_back(menu->GetItemText(item));
        }
    }
    return texts;
}

// Byte offsets of the framework's text as character offsets of GTK's.
int CharOffset(const std::string& text, size_t byteOffset) {
    // The offset is clamped to the text, then UTF-8 characters are counted up to it. In "éab" the
    // é takes 2 bytes, so byte offset 3 becomes character offset 2.
    byteOffset = std::min(byteOffset, text.size());
    return static_cast<int>(g_utf8_pointer_to_offset(text.c_str(), text.c_str() + byteOffset));
}

void PlaceBar(GtkWidget* fixed, GtkWidget* bar, const Rect& rect, Rect& shown) {
    // An unchanged rectangle returns at once, so a still program never touches the bar.
    if (rect == shown) {
        return;
    }
    shown = rect;
    // A rectangle with no width or height hides the bar. It is still recorded in shown, so the
    // same empty rectangle is skipped next time.
    bool room = rect.Width() > 0 && rect.Height() > 0;
    gtk_widget_set_visible(bar, room);
    if (room) {
        gtk_fixed_move(GTK_FIXED(fixed), bar, rect.left, rect.top);
        gtk_widget_set_size_request(bar, rect.Width(), rect.Height());
    }
}

// Shows a label in a text style: its size, weight and colour; none: the desktop's style.
void ApplyTextTraits(GtkWidget* label, const TextTraitsResource* traits) {
    // A new list is built on every call and replaces the label's attributes. With null traits the
    // empty list removes earlier styling, leaving the desktop's style.
    PangoAttrList* attributes = pango_attr_list_new();
    if (traits != nullptr) {
        if (traits->bold) {
            pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        }
        if (traits->size > 0) {
            // The size is in points and scaled by PANGO_SCALE: 12 becomes 12 × PANGO_SCALE.
            pango_attr_list_insert(attributes, pango_attr_size_new(traits->size * PANGO_SCALE));
        }
        pango_attr_list_insert(
            attributes,
            pango_attr_foreground_new(traits->color.red, traits->color.green, traits->color.blue));
    }
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    // The label takes its own reference, so this one is released.
    pango_attr_list_unref(attributes);
}

void SetAdjustment(GtkWidget* bar, int32_t value, int32_t maximum, int32_t page, int32_t step) {
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(bar));
    // Configuring redraws the bar even with the same values: the loop syncs every pass, and a
    // still program must not redraw. GTK holds the value between 0 and the maximum, so a view
    // scrolled past its image (a small board centred in a larger frame) is compared as the bar
    // holds it; else the bar would be configured, and redrawn, on every pass.
    const double upper = maximum + page;
    const double stepIncrement = std::max(step, 1);
    const double pageIncrement = std::max(page, 1);
    // Clamped as GTK would hold it: with maximum 400, a value of -30 is compared as 0 and 450 as
    // 400. A negative maximum clamps to 0.
    const double held = std::clamp(value, 0, std::max(maximum, 0));
    if (gtk_adjustment_get_value(adjustment) != held || gtk_adjustment_get_lower(adjustment) != 0 ||
        gtk_adjustment_get_upper(adjustment) != upper ||
        gtk_adjustment_get_step_increment(adjustment) != stepIncrement ||
        gtk_adjustment_get_page_increment(adjustment) != pageIncrement ||
        gtk_adjustment_get_page_size(adjustment) != page) {
        gtk_adjustment_configure(adjustment, held, 0, upper, stepIncrement, pageIncrement, page);
    }
    // The bar is sensitive only while there is something to scroll (maximum > 0); sensitivity is
    // changed only when it differs.
    if (gtk_widget_get_sensitive(bar) != (maximum > 0)) {
        gtk_widget_set_sensitive(bar, maximum > 0);
    }
}

} // namespace

MirroredControl GtkNative::MakeControl(LPane&, MirroredControl::Kind kind) {
    // Every widget starts hidden at (0, 0). UpdateControl later moves, sizes and shows it from the
    // pane's frame.
    MirroredControl mirror;
    mirror.kind = kind;
    switch (kind) {
    case Kind::PushButton:
        mirror.widget = gtk_button_new_with_label("");
        break;
    case Kind::CheckBox:
        mirror.widget = gtk_check_button_new_with_label("");
        break;
    case Kind::RadioButton:
        // A radio button alone cannot be turned off; its hidden partner takes the "on" instead.
        mirror.second = gtk_radio_button_new(nullptr);
        // The hidden partner is never put in a container. Our own reference keeps it alive, and
        // DestroyControl drops that reference.
        g_object_ref_sink(mirror.second);
        mirror.widget =
            gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(mirror.second), "");
        break;
    case Kind::BevelButton:
        mirror.widget = gtk_toggle_button_new_with_label("");
        // Tags the toggle with the bevel class so the stylesheet's bevel padding and checked
        // colour apply to it.
        gtk_style_context_add_class(gtk_widget_get_style_context(mirror.widget), "tavrin-bevel");
        break;
    case Kind::BevelMenu: {
        // The framework pops the menu up itself; the button shows the chosen item and an arrow.
        mirror.widget = gtk_button_new();
        gtk_style_context_add_class(gtk_widget_get_style_context(mirror.widget), "tavrin-bevel");
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
        mirror.label = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(mirror.label), 0.0F);
        gtk_widget_set_hexpand(mirror.label, TRUE);
        GtkWidget* arrow = gtk_label_new("\u25BE");
        gtk_box_pack_start(GTK_BOX(box), mirror.label, TRUE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(box), arrow, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(mirror.widget), box);
        gtk_widget_show_all(box);
        break;
    }
    case Kind::PopupButton:
        mirror.widget = gtk_combo_box_text_new();
        break;
    case Kind::Tabs:
        mirror.widget = gtk_notebook_new();
        break;
    case Kind::StaticText:
        mirror.widget = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(mirror.widget), 0.0F);
        gtk_label_set_yalign(GTK_LABEL(mirror.widget), 0.0F);
        gtk_label_set_line_wrap(GTK_LABEL(mirror.widget), TRUE);
        break;
    case Kind::GroupBox:
        mirror.widget = gtk_frame_new(nullptr);
        break;
    case Kind::EditField:
        mirror.widget = gtk_entry_new();
        // An entry asks for room for some characters by default; the layout gives its width.
        gtk_entry_set_width_chars(GTK_ENTRY(mirror.widget), 1);
        break;
    case Kind::Scroller:
        mirror.widget = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
        mirror.second = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
        // Both scroll bars go into mBars rather than mControls, and their moves reach OnScrollBar
        // with this native as data. MirrorDrawn records their owner after this returns.
        for (GtkWidget* bar : {mirror.widget, mirror.second}) {
            gtk_fixed_put(GTK_FIXED(mBars), bar, 0, 0);
            gtk_widget_set_visible(bar, FALSE);
            g_signal_connect(bar, "value-changed", G_CALLBACK(OnScrollBar), this);
        }
        return mirror;
    }
    // Every kind except the scroller ends up here, in the controls container.
    gtk_fixed_put(GTK_FIXED(mControls), mirror.widget, 0, 0);
    gtk_widget_set_visible(mirror.widget, FALSE);
    return mirror;
}

void GtkNative::DestroyControl(MirroredControl& mirror) {
    // The scroll bars leave mBarOwners before they are destroyed, so OnScrollBar no longer finds
    // an owner for them. Neither bar holds an extra reference, so no unref follows.
    if (mirror.kind == Kind::Scroller) {
        mBarOwners.erase(mirror.widget);
        mBarOwners.erase(mirror.second);
        gtk_widget_destroy(mirror.widget);
        gtk_widget_destroy(mirror.second);
        return;
    }
    gtk_widget_destroy(mirror.widget);
    // Only a radio button has a second widget here, and it holds the reference taken in
    // MakeControl.
    if (mirror.second != nullptr) {
        gtk_widget_destroy(mirror.second);
        g_object_unref(mirror.second);
    }
}

void GtkNative::MirrorDrawn(LPane& pane) {
    // Panes with no widget kind are ignored.
    std::optional<Kind> kind = KindOf(pane);
    if (!kind) {
        return;
    }
    auto it = mControlsByPane.find(&pane);
    // A pane found at this address but with a different kind has its old widget destroyed, and a
    // new one is made below.
    if (it != mControlsByPane.end() && it->second.kind != *kind) {
        // A pane that went and another that came at the same address.
        DestroyControl(it->second);
        mControlsByPane.erase(it);
        it = mControlsByPane.end();
    }
    if (it == mControlsByPane.end()) {
        it = mControlsByPane.emplace(&pane, MakeControl(pane, *kind)).first;
        if (*kind == Kind::Scroller) {
            mBarOwners[it->second.widget] = &pane;
            mBarOwners[it->second.second] = &pane;
        }
    }
    // The stamp records that this pane was drawn in the current redraw; NoteSelfDrawnFields
    // compares against it.
    it->second.drawnInUpdate = mUpdateSerial;
    // Being drawn through here clears any earlier self-drawn mark, so the widget may show again.
    it->second.selfDrawn = false;
    UpdateControl(pane, it->second);
}

// Runs at the end of a redraw of updated. Edit fields marked self-drawn are hidden by
// UpdateControl. The serial then advances, so the next redraw's stamps cannot be mistaken for this
// one's.
void GtkNative::NoteSelfDrawnFields(const Rect& updated) {
    // A visible pane whose revealed part meets the redrawn area was drawn in this redraw.
    for (auto& [pane, mirror] : mControlsByPane) {
        if (mirror.kind == Kind::EditField && mirror.drawnInUpdate != mUpdateSerial &&
            pane->IsVisible() && pane->CalcRevealedRect().Meets(updated)) {
            mirror.selfDrawn = true;
        }
    }
    ++mUpdateSerial;
}

void GtkNative::SyncControls() {
    // With no mirrors there is nothing to check, and the window's pane tree is not walked.
    if (mControlsByPane.empty()) {
        return;
    }
    std::set<LPane*> live;
    // Collects every pane still in the window's tree; a mirror whose pane is missing from it is
    // destroyed below.
    CollectPanes(mWindow, live);
    for (auto it = mControlsByPane.begin(); it != mControlsByPane.end();) {
        if (!live.contains(it->first)) {
            DestroyControl(it->second);
            it = mControlsByPane.erase(it);
        } else {
            UpdateControl(*it->first, it->second);
            ++it;
        }
    }
}

void GtkNative::UpdateControl(LPane& pane, MirroredControl& mirror) {
    // Set for the whole update, so the signals GTK emits because of these changes (a scroll bar's
    // value-changed) are ignored by OnScrollBar. Both exits clear it.
    mUpdatingWidgets = true;
    Rect frame;
    pane.CalcPortFrameRect(frame);
    // The widget shows only for a visible pane with some part revealed that was not drawn by the
    // framework itself.
    bool visible = pane.IsVisible() && !pane.CalcRevealedRect().IsEmpty() && !mirror.selfDrawn;
    bool enabled = pane.IsEnabled();

    if (mirror.kind == Kind::Scroller) {
        auto& scroller = static_cast<LScrollerView&>(pane);
        LView* scrolling = scroller.GetScrollingView();
        Rect inner = frame;
        if (scrolling != nullptr) {
            scrolling->CalcPortFrameRect(inner);
        }
        // The vertical bar fills the strip right of the scrolling view, down to its bottom; the
        // horizontal bar fills the strip below it. For example, a frame {0,0,200,150} with inner
        // {0,0,185,135} gives {185,0,200,135} and {0,135,185,150}.
        Rect vertical{inner.right, frame.top, frame.right, inner.bottom};
        Rect horizontal{frame.left, inner.bottom, inner.right, frame.bottom};
        if (!visible) {
            // A hidden scroller gets empty rectangles, which make PlaceBar hide both bars.
            vertical = horizontal = {};
        }
        PlaceBar(mBars, mirror.widget, vertical, mirror.frame);
        PlaceBar(mBars, mirror.second, horizontal, mirror.secondFrame);
        if (scrolling != nullptr) {
            SPoint32 unit = scrolling->GetScrollUnit();
            SetAdjustment(mirror.widget, scroller.GetVerticalValue(), scroller.GetVerticalMax(),
                          inner.Height(), unit.v);
            SetAdjustment(mirror.second, scroller.GetHorizontalValue(), scroller.GetHorizontalMax(),
                          inner.Width(), unit.h);
        }
        mUpdatingWidgets = false;
        return;
    }

    GtkWidget* widget = mirror.widget;
    // The cached frame means the widget is moved and resized only on a change. Size requests are
    // at least 1 pixel in each direction.
    if (frame != mirror.frame) {
        mirror.frame = frame;
        gtk_fixed_move(GTK_FIXED(mControls), widget, frame.left, frame.top);
        gtk_widget_set_size_request(widget, std::max(frame.Width(), 1),
                                    std::max(frame.Height(), 1));
    }
    if (visible != mirror.visible) {
        mirror.visible = visible;
        gtk_widget_set_visible(widget, visible);
    }
    if (enabled != mirror.enabled) {
        mirror.enabled = enabled;
        gtk_widget_set_sensitive(widget, enabled);
    }

    // Text and state are read on every pass; for some kinds, state is rebuilt below to pack
    // exactly what the widget shows.
    std::string text = pane.GetDescriptor();
    int64_t state = pane.GetValue();
    auto* control = dynamic_cast<LControl*>(&pane);
    bool hilited = control != nullptr && control->IsHilited();
    switch (mirror.kind) {
    case Kind::PushButton: {
        auto* button = static_cast<LPushButton*>(&pane);
        // Bit 1 means highlighted and bit 2 means default button: a highlighted default button has
        // state 3.
        state = (hilited ? 1 : 0) | (button->IsDefaultButton() ? 2 : 0);
        break;
    }
    case Kind::BevelMenu:
        state = hilited ? 1 : 0;
        // Text traits are reapplied only when the traits ID changes, since applying them always
        // replaces the label's attributes.
        if (auto* bevel = static_cast<LBevelButton*>(&pane);
            bevel->GetTextTraitsID() != mirror.traitsID) {
            mirror.traitsID = bevel->GetTextTraitsID();
            ApplyTextTraits(mirror.label, FindTextTraits(bevel->GetTextTraitsID()));
        }
        break;
    case Kind::StaticText:
        if (auto* caption = static_cast<LStaticText*>(&pane);
            caption->GetTextTraitsID() != mirror.traitsID) {
            mirror.traitsID = caption->GetTextTraitsID();
            ApplyTextTraits(widget, FindTextTraits(caption->GetTextTraitsID()));
        }
        break;
    case Kind::BevelButton: {
        auto* bevel = static_cast<LBevelButton*>(&pane);
        // Only a bevel without a menu and without push behaviour shows its value as "on";
        // highlighting also shows it pressed.
        bool on = bevel->GetMenu() == nullptr &&
                  bevel->GetBehaviour() != LBevelButton::Behaviour::Push && bevel->GetValue() != 0;
        state = (hilited || on) ? 1 : 0;
        break;
    }
    case Kind::EditField: {
        auto* field = static_cast<LEditField*>(&pane);
        bool target = field->IsTarget();
        // For the target field, the start goes in bits 32 and up, the end shifted left by 1, and
        // bit 0 marks the target. A selection 3 to 7 gives (3 << 32) | 15. Any other field gives
        // 0, so a moved selection or a focus change alters the state.
        state = target ? (static_cast<int64_t>(field->GetSelectionStart()) << 32 |
                          static_cast<int64_t>(field->GetSelectionEnd()) << 1 | 1)
                       : 0;
        break;
    }
    case Kind::PopupButton:
    case Kind::Tabs: {
        std::vector<std::string> items =
            mirror.kind == Kind::Tabs ? static_cast<LTabsControl*>(&pane)->GetTabTitles()
                                      : MenuTexts(static_cast<LPopupButton*>(&pane)->GetMenu());
        // New items are rebuilt into the widget, and the state is forced to -1 so the selection is
        // reapplied to the new items. The tab sensitivity is cleared so it is reapplied as well.
        if (items != mirror.items) {
            mirror.items = items;
            mirror.state = -1;
            if (mirror.kind == Kind::Tabs) {
                GtkNotebook* notebook = GTK_NOTEBOOK(widget);
                while (gtk_notebook_get_n_pages(notebook) > 0) {
                    // Page -1 is the last page, so the notebook empties from the end.
                    gtk_notebook_remove_page(notebook, -1);
                }
                for (const std::string& title : items) {
                    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
                    gtk_widget_show(page);
                    gtk_notebook_append_page(notebook, page, gtk_label_new(title.c_str()));
                }
            } else {
                gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget));
                for (const std::string& item : items) {
                    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), item.c_str());
                }
            }
            mirror.tabsEnabled.clear();
        }
        if (mirror.kind == Kind::Tabs) {
            // A disabled tab shows insensitive; clicks still go to the control, which refuses it.
            auto* tabs = static_cast<LTabsControl*>(&pane);
            std::vector<bool> enabledTabs;
            // The framework numbers tabs from 1; the notebook numbers pages from 0.
            for (std::size_t tab = 1; tab <= items.size(); ++tab) {
                enabledTabs.push_back(tabs->IsTabEnabled(static_cast<int32_t>(tab)));
            }
            if (enabledTabs != mirror.tabsEnabled) {
                mirror.tabsEnabled = enabledTabs;
                GtkNotebook* notebook = GTK_NOTEBOOK(widget);
                for (std::size_t page = 0; page < enabledTabs.size(); ++page) {
                    GtkWidget* tabLabel = gtk_notebook_get_tab_label(
                        notebook, gtk_notebook_get_nth_page(notebook, static_cast<int>(page)));
                    if (tabLabel != nullptr) {
                        gtk_widget_set_sensitive(tabLabel, enabledTabs[page]);
                    }
                }
            }
        }
        break;
    }
    default:
        break;
    }

    // Text is pushed when it changed, or when the state is -1 because the items were just rebuilt.
    if (text != mirror.text || mirror.state == -1) {
        mirror.text = text;
        switch (mirror.kind) {
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::RadioButton:
        case Kind::BevelButton:
            gtk_button_set_label(GTK_BUTTON(widget), text.c_str());
            break;
        case Kind::StaticText:
            gtk_label_set_text(GTK_LABEL(widget), text.c_str());
            break;
        case Kind::BevelMenu:
            gtk_label_set_text(GTK_LABEL(mirror.label), text.c_str());
            break;
        case Kind::GroupBox:
            gtk_frame_set_label(GTK_FRAME(widget), text.empty() ? nullptr : text.c_str());
            break;
        case Kind::EditField:
            gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
            // Setting an entry's text resets its selection, so the state is forced to -1 and the
            // selection below is applied again.
            mirror.state = -1;
            break;
        default:
            break;
        }
    }

    // Only a changed state touches the widget; an unchanged one leaves it alone.
    if (state != mirror.state) {
        mirror.state = state;
        switch (mirror.kind) {
        case Kind::PushButton:
            if (state & 1) {
                gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_ACTIVE, FALSE);
            } else {
                gtk_widget_unset_state_flags(widget, GTK_STATE_FLAG_ACTIVE);
            }
            if (state & 2) {
                gtk_style_context_add_class(gtk_widget_get_style_context(widget),
                                            "suggested-action");
            } else {
                gtk_style_context_remove_class(gtk_widget_get_style_context(widget),
                                               "suggested-action");
            }
            break;
        case Kind::CheckBox:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), state != 0);
            break;
        case Kind::RadioButton:
            // "On" activates the visible button. "Off" activates the hidden partner in the same
            // group, which turns the visible one off.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state != 0 ? widget : mirror.second),
                                         TRUE);
            break;
        case Kind::BevelButton:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), state != 0);
            break;
        case Kind::BevelMenu:
            if (state & 1) {
                gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_ACTIVE, FALSE);
            } else {
                gtk_widget_unset_state_flags(widget, GTK_STATE_FLAG_ACTIVE);
            }
            break;
        case Kind::PopupButton:
            // The framework's 1-based value becomes a 0-based index: 3 of 5 items selects index 2.
            // A value out of range, such as 0, leaves no item active (-1).
            gtk_combo_box_set_active(GTK_COMBO_BOX(widget),
                                     state >= 1 &&
                                             state <= static_cast<int64_t>(mirror.items.size())
                                         ? static_cast<int>(state - 1)
                                         : -1);
            break;
        case Kind::Tabs:
            // A value out of range leaves the current page as it is.
            if (state >= 1 && state <= static_cast<int64_t>(mirror.items.size())) {
                gtk_notebook_set_current_page(GTK_NOTEBOOK(widget), static_cast<int>(state - 1));
            }
            break;
        case Kind::EditField: {
            auto* field = static_cast<LEditField*>(&pane);
            // The target field takes focus and shows the selection in characters. Any other field
            // loses its selection and, if it holds focus, gives up the window's focus.
            if (state & 1) {
                if (!gtk_widget_has_focus(widget)) {
                    gtk_widget_grab_focus(widget);
                }
                gtk_editable_select_region(GTK_EDITABLE(widget),
                                           CharOffset(text, field->GetSelectionStart()),
                                           CharOffset(text, field->GetSelectionEnd()));
            } else {
                gtk_editable_select_region(GTK_EDITABLE(widget), 0, 0);
                if (gtk_widget_has_focus(widget)) {
                    gtk_window_set_focus(GTK_WINDOW(mToplevel), nullptr);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    mUpdatingWidgets = false;
}

namespace {

// Depth-first search for an address in the tree under root. The pane is only compared, never used,
// until this confirms it still belongs to the window.
bool HoldsPane(LPane& root, const LPane* pane) {
    if (&root == pane) {
        return true;
    }
    if (auto* view = dynamic_cast<LView*>(&root)) {
        for (LPane* sub : view->GetSubPanes()) {
            if (HoldsPane(*sub, pane)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void GtkNative::OnScrollBar(GtkRange* range, gpointer self) {
    auto* native = static_cast<GtkNative*>(self);
    auto owner = native->mBarOwners.find(GTK_WIDGET(range));
    // Ignored while UpdateControl is setting the bars, once the native has no backend, or for a
    // bar with no owner entry.
    if (native->mUpdatingWidgets || native->mBackend == nullptr ||
        owner == native->mBarOwners.end()) {
        return;
    }
    LPane* pane = owner->second;
    bool horizontal =
        gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_HORIZONTAL;
    // Adding 0.5 before truncation rounds a non-negative value to the nearest whole number: 41.6
    // becomes 42.
    auto value = static_cast<int32_t>(gtk_range_get_value(range) + 0.5);
    uint64_t serial = native->mSerial;
    GtkBackendImpl* backend = native->mBackend;
    // The move goes to the framework as a queued action. It captures the window's serial rather
    // than this native, so the window is looked up again when the action runs.
    backend->queue.PushAction([backend, serial, pane, horizontal, value] {
        GtkNative* target = backend->Find(serial);
        // The scroller may have gone while the move waited in the queue.
        if (target != nullptr && HoldsPane(target->mWindow, pane)) {
            if (auto* scroller = dynamic_cast<LScrollerView*>(pane)) {
                scroller->ScrollBarMoved(horizontal, value);
            }
        }
    });
}
