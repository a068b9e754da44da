// The desktop's services: alerts, the clipboard, the file choosers and the colour chooser. Each
// dialog runs modally in GTK's own nested loop until answered; input to the other windows is
// refused meanwhile.
#include "platform/gtk/GtkInternal.h"

#include "platform/framework/LCommander.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The types each flavour is offered and read as, preferred first.
const std::vector<std::string>& TextTargets() {
    // Built once on first use and shared by every call. GetData asks for these names in this order
    // and keeps the first that returns data, and Offer advertises all five for text.
    static const std::vector<std::string> targets{"UTF8_STRING", "text/plain;charset=utf-8",
                                                  "text/plain", "STRING", "TEXT"};
    return targets;
}

// Text gets five target names, and PNG and SVG one MIME type each. Any other flavour gets a
// private name built from its code in eight lowercase hex digits: a flavour of 0x1234ABCD is
// offered as "application/x-tavrin-1234abcd". Offer and OnGet both call this, so what is
// advertised and what is served always agree.
std::vector<std::string> TargetsOf(platform::ScrapFlavour flavour) {
    if (flavour == platform::kTextFlavour) {
        return TextTargets();
    }
    if (flavour == platform::kPNGFlavour) {
        return {"image/png"};
    }
    if (flavour == platform::kSVGFlavour) {
        return {"image/svg+xml"};
    }
    // Eight hex digits and the terminating null fill the nine bytes exactly. g_snprintf truncates
    // rather than overruns.
    char code[9];
    g_snprintf(code, sizeof code, "%08x", flavour);
    return {std::string("application/x-tavrin-") + code};
}

// Text from elsewhere may end its lines with CR LF or CR; the program's text uses LF.
std::string NormaliseLineEnds(const std::string& text) {
    // Each CR becomes an LF, and an LF right after a CR is skipped, so "a\r\nb\rc" becomes
    // "a\nb\nc". A lone LF is copied unchanged.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Maps the alert's kind to GTK's message type; any kind not listed keeps the error type. Only a
// confirmation gets a Cancel button. Cancel is added first, so OK comes second in the button row.
int GtkAlertService::Show(const platform::Alert& alert) {
    GtkMessageType type = GTK_MESSAGE_ERROR;
    switch (alert.kind) {
    case platform::AlertKind::Stop:
        type = GTK_MESSAGE_ERROR;
        break;
    case platform::AlertKind::Note:
        type = GTK_MESSAGE_INFO;
        break;
    case platform::AlertKind::CautionOkCancel:
    case platform::AlertKind::CautionOk:
        type = GTK_MESSAGE_WARNING;
        break;
    }
    GtkWidget* dialog = gtk_message_dialog_new(mBackend.DialogParent(), GTK_DIALOG_MODAL, type,
                                               GTK_BUTTONS_NONE, "%s", alert.message.c_str());
    if (!alert.explanation.empty()) {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                 alert.explanation.c_str());
    }
    bool twoButtons = alert.kind == platform::AlertKind::CautionOkCancel;
    if (twoButtons) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", GTK_RESPONSE_CANCEL);
    }
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                    platform::DefaultAlertButton(alert.kind) == platform::kAlertOk
                                        ? GTK_RESPONSE_OK
                                        : GTK_RESPONSE_CANCEL);
    // Blocks in GTK's nested loop until a button is pressed or the window is closed. Closing gives
    // a response other than OK, which the return below treats by the number of buttons.
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    // The dialog is destroyed only after its response has been read.
    gtk_widget_destroy(dialog);
    if (response == GTK_RESPONSE_OK) {
        return platform::kAlertOk;
    }
    // Closing an alert of one button answers it; closing a confirmation cancels.
    return twoButtons ? platform::kAlertCancel : platform::kAlertOk;
}

// mOwner is a plain GObject that serves as this service's clipboard owner. Its "service" data
// points back here, so GTK callbacks that receive the owner can find the service, or find null
// once it is gone.
GtkClipboardService::GtkClipboardService()
    : mClipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)),
      mOwner(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr))) {
    g_object_set_data(mOwner, "service", this);
    mOwnerHandler = g_signal_connect(mClipboard, "owner-change", G_CALLBACK(OnOwnerChange), this);
    // Whether the display reports changes of clipboard owner. When it does not, AskForeignTargets
    // sends nothing, and HoldsText reads the clipboard synchronously instead.
    mOwnerChangesKnown =
        gdk_display_supports_selection_notification(gtk_clipboard_get_display(mClipboard)) != FALSE;
    // What another program offered before this one started.
    AskForeignTargets();
}

// The owner-change handler is disconnected first, so that clearing the clipboard below cannot call
// back into a service being destroyed.
GtkClipboardService::~GtkClipboardService() {
    g_signal_handler_disconnect(mClipboard, mOwnerHandler);
    if (mOwned) {
        // Hands what was copied to a clipboard manager, if the desktop runs one, so that it
        // outlives the program.
        gtk_clipboard_set_can_store(mClipboard, nullptr, 0);
        gtk_clipboard_store(mClipboard);
        gtk_clipboard_clear(mClipboard);
    }
    // A request still out holds the owner object: its answer finds no service.
    g_object_set_data(mOwner, "service", nullptr);
    // Drops only this service's reference: each outstanding TargetsRequest still holds its own, so
    // the object lives until those answers arrive.
    g_object_unref(mOwner);
}

GtkClipboardService* GtkClipboardService::ServiceOf(gpointer owner) {
    return static_cast<GtkClipboardService*>(g_object_get_data(G_OBJECT(owner), "service"));
}

// Forgets the program's data and gives up the clipboard. mForeignHidden then makes HoldsText and
// GetData answer from the empty mData, so the program sees an empty clipboard until its next Offer
// or another program's copy.
void GtkClipboardService::Clear() {
    mData.clear();
    if (mOwned) {
        mOwned = false;
        gtk_clipboard_clear(mClipboard);
    }
    mForeignHidden = true;
}

// A flavour set again replaces its earlier bytes, and the other flavours stay. Offer then
// re-advertises every flavour held, so the clipboard offers all of them together.
void GtkClipboardService::SetData(platform::ScrapFlavour flavour, std::string bytes) {
    mData[flavour] = std::move(bytes);
    Offer();
}

void GtkClipboardService::Offer() {
    // The names must stay alive while entries points into them, so the two vectors are filled in
    // this order and both live to the end of the method.
    std::vector<std::string> names;
    for (const auto& [flavour, bytes] : mData) {
        for (const std::string& target : TargetsOf(flavour)) {
            names.push_back(target);
        }
    }
    std::vector<GtkTargetEntry> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        // The info field is just the index; OnGet matches the requested target by name, not by
        // this number.
        entries.push_back({const_cast<gchar*>(names[i].c_str()), 0, static_cast<guint>(i)});
    }
    // Ownership passes to the new offer: the old one's clear callback must not forget it.
    mOwned = false;
    mOwned =
        gtk_clipboard_set_with_owner(mClipboard, entries.data(), static_cast<guint>(entries.size()),
                                     OnGet, OnClear, mOwner) != FALSE;
    // The program owns the clipboard now, so its own data is the answer and no foreign contents
    // are hidden.
    mForeignHidden = false;
}

// Called by GTK when some program pastes. The requested target's name is compared with each held
// flavour's names, and the first match is delivered as 8-bit data. If no flavour matches, the
// selection is left unset. A null service means it was destroyed while GTK still held the owner.
void GtkClipboardService::OnGet(GtkClipboard*, GtkSelectionData* selection, guint, gpointer owner) {
    GtkClipboardService* self = ServiceOf(owner);
    if (self == nullptr) {
        return;
    }
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
    std::string wanted = name != nullptr ? name : "";
    g_free(name);
    for (const auto& [flavour, bytes] : self->mData) {
        for (const std::string& target : TargetsOf(flavour)) {
            if (target == wanted) {
                gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                                       reinterpret_cast<const guchar*>(bytes.data()),
                                       static_cast<gint>(bytes.size()));
                return;
            }
        }
    }
}

// GTK calls this when the clipboard stops being this owner's, through another copy or a clear.
void GtkClipboardService::OnClear(GtkClipboard*, gpointer owner) {
    GtkClipboardService* self = ServiceOf(owner);
    if (self != nullptr) {
        self->mOwned = false;
    }
}

// Offer also changes the owner, and that event finds mOwner as the owner and is ignored. Only a
// different owner clears the cached data and starts a new asynchronous query of the targets.
void GtkClipboardService::OnOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkClipboardService*>(data);
    if (gtk_clipboard_get_owner(clipboard) != self->mOwner) {
        // Another program copied something: that is the clipboard now.
        self->mOwned = false;
        self->mForeignHidden = false;
        self->mData.clear();
        self->AskForeignTargets();
    }
}

namespace {

// One request for another program's types: the owner object (held until the answer) and the
// request's number.
struct TargetsRequest {
    // A reference taken in AskForeignTargets and released in OnForeignTargets, so ServiceOf can
    // still read the object after the service has gone.
    GObject* owner;
    // Compared with mTargetsAsked, so that only the answer to the newest request is used.
    unsigned number;
};

} // namespace

void GtkClipboardService::AskForeignTargets() {
    // Text counts as absent until the answer arrives. Without owner notifications no request is
    // sent, and HoldsText reads the clipboard directly.
    mForeignText = false;
    if (!mOwnerChangesKnown) {
        return;
    }
    // Each request gets the next number. If the owner changes twice quickly, requests 1 and 2 are
    // sent; the answer to 1 then finds mTargetsAsked at 2 and is ignored.
    auto* request = new TargetsRequest{G_OBJECT(g_object_ref(mOwner)), ++mTargetsAsked};
    gtk_clipboard_request_targets(mClipboard, OnForeignTargets, request);
}

void GtkClipboardService::OnForeignTargets(GtkClipboard*, GdkAtom* targets, gint count,
                                           gpointer data) {
    // Every answer releases its owner reference and frees the request, whether or not the service
    // still exists or the answer is stale.
    auto* request = static_cast<TargetsRequest*>(data);
    GtkClipboardService* self = ServiceOf(request->owner);
    if (self != nullptr && request->number == self->mTargetsAsked) {
        // GTK passes null targets when the clipboard is empty or its owner gives no list; that
        // counts as no text.
        self->mForeignText =
            targets != nullptr && gtk_targets_include_text(targets, count) != FALSE;
        // The Paste items follow.
        LCommander::SetUpdateCommandStatus(true);
    }
    g_object_unref(request->owner);
    delete request;
}

bool GtkClipboardService::HoldsText() const {
    // Owned or hidden: the program's own text flavour decides, and an empty string counts as no
    // text.
    if (mOwned || mForeignHidden) {
        auto it = mData.find(platform::kTextFlavour);
        return it != mData.end() && !it->second.empty();
    }
    if (!mOwnerChangesKnown) {
        // Without owner notifications there is no cached answer, so the clipboard is read now, in
        // GTK's nested loop.
        const std::optional<std::string> text = GetData(platform::kTextFlavour);
        return text.has_value() && !text->empty();
    }
    return mForeignText;
}

// When owned or hidden, the answer comes from mData without asking GTK. Otherwise each target name
// of the flavour is fetched in turn with a blocking wait, and the first reply carrying data wins;
// text gets LF line ends. A zero-length reply gives an empty string, not nullopt.
std::optional<std::string> GtkClipboardService::GetData(platform::ScrapFlavour flavour) const {
    if (mOwned || mForeignHidden) {
        auto it = mData.find(flavour);
        if (it == mData.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    for (const std::string& target : TargetsOf(flavour)) {
        GtkSelectionData* selection =
            gtk_clipboard_wait_for_contents(mClipboard, gdk_atom_intern(target.c_str(), FALSE));
        if (selection == nullptr) {
            continue;
        }
        const guchar* data = gtk_selection_data_get_data(selection);
        gint length = gtk_selection_data_get_length(selection);
        std::optional<std::string> bytes;
        // A null buffer or a negative length means the owner gave no data for this target, so the
        // next name is tried.
        if (data != nullptr && length >= 0) {
            bytes = std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        }
        gtk_selection_data_free(selection);
        if (bytes) {
            return flavour == platform::kTextFlavour ? NormaliseLineEnds(*bytes) : *bytes;
        }
    }
    return std::nullopt;
}

namespace {

// Only entries with a local file name are judged; any other entry is hidden. The framework's
// filter decides by that name.
gboolean PassesFilter(const GtkFileFilterInfo* info, gpointer data) {
    if (info->filename == nullptr) {
        return FALSE;
    }
    return static_cast<const FileFilter*>(data)->Passes(info->filename) ? TRUE : FALSE;
}

// The destroy callback for the copy made in MakeGtkFilter, which GTK calls when the GTK filter is
// freed.
void DeleteFilter(gpointer data) {
    delete static_cast<FileFilter*>(data);
}

// A GTK filter that asks the framework's filter, so that both choose alike.
GtkFileFilter* MakeGtkFilter(const FileFilter& filter) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
    // The filter is copied to the heap because GTK calls PassesFilter long after the request may
    // be gone.
    gtk_file_filter_add_custom(gtkFilter, GTK_FILE_FILTER_FILENAME, PassesFilter,
                               new FileFilter(filter), DeleteFilter);
    return gtkFilter;
}

} // namespace

// The dialog's parent is the request's window when that window is shown, else the default dialog
// parent. On cancel, or when nothing is chosen, it returns false and leaves outPaths and the
// remembered folder unchanged.
bool GtkBackendImpl::ChooseFiles(bool save, const FileChooserRequest& request,
                                 std::vector<std::filesystem::path>& outPaths) {
    GtkWindow* parent = DialogParent();
    if (request.parent != nullptr) {
        GtkNative* native = NativeFor(request.parent);
        if (native != nullptr && gtk_widget_get_visible(native->Toplevel())) {
            parent = GTK_WINDOW(native->Toplevel());
        }
    }
    const std::string title = request.title.empty() ? (save ? "Save" : "Open") : request.title;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        "Cancel", GTK_RESPONSE_CANCEL, save ? "Save" : "Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!request.filters.empty()) {
        // A filter with no extensions is taken as already offering every file. When no such filter
        // is among the request's filters, the framework's all-files filter is added last. A
        // request with no filters gets none.
        bool allOffered = false;
        for (const FileFilter& filter : request.filters) {
            gtk_file_chooser_add_filter(chooser, MakeGtkFilter(filter));
            allOffered = allOffered || filter.extensions.empty();
        }
        if (!allOffered) {
            gtk_file_chooser_add_filter(chooser, MakeGtkFilter(AllFilesFilter()));
        }
    }
    // The request's own folder, the folder remembered under the key, or else the working folder
    // (rather than the list of recent files, which a new user's desktop has empty).
    std::error_code noFolder;
    // noStartFolder only absorbs is_directory's error. noFolder is set only by current_path, so a
    // start or remembered folder leaves it clear and is used. If current_path fails, no folder is
    // set at all.
    std::error_code noStartFolder;
    std::optional<std::filesystem::path> folder;
    // A start folder that is missing or not a directory falls through to the folder remembered
    // under the preference key, even when the start folder was given.
    if (!request.startFolder.empty() &&
        std::filesystem::is_directory(request.startFolder, noStartFolder)) {
        folder = request.startFolder;
    } else {
        folder = RememberedFolder(request.preferenceKey);
    }
    if (!folder) {
        folder = std::filesystem::current_path(noFolder);
    }
    if (!noFolder) {
        gtk_file_chooser_set_current_folder(chooser, folder->c_str());
    }
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, request.proposedName.c_str());
    } else {
        // Multiple selection applies only to opening; a save dialog always yields one name.
        gtk_file_chooser_set_select_multiple(chooser, request.multiple ? TRUE : FALSE);
    }
    std::vector<std::filesystem::path> chosen;
    // Any response other than accept, including closing the window, leaves chosen empty.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = files; item != nullptr; item = item->next) {
            chosen.emplace_back(static_cast<const char*>(item->data));
        }
        g_slist_free_full(files, g_free);
    }
    gtk_widget_destroy(dialog);
    if (chosen.empty()) {
        return false;
    }
    // The folder of the first chosen file becomes the folder remembered under the key, for the
    // next chooser with that key.
    RememberFolder(request.preferenceKey, chosen.front().parent_path());
    outPaths = std::move(chosen);
    return true;
}

// The 16-bit channels are scaled to GTK's 0 to 1 range and back. On the way back each value is
// clamped and rounded: 0.5 gives lround(32767.5) = 32768. Alpha is fixed at 1 and not shown.
// ioColor changes only when OK is pressed.
bool GtkBackendImpl::ChooseColor(const std::string& prompt, RGBColor& ioColor) {
    GtkWidget* dialog = gtk_color_chooser_dialog_new(prompt.c_str(), DialogParent());
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    GdkRGBA start{ioColor.red / 65535.0, ioColor.green / 65535.0, ioColor.blue / 65535.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &start);
    bool chosen = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (chosen) {
        GdkRGBA color;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &color);
        auto channel = [](double value) {
            return static_cast<uint16_t>(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0));
        };
        ioColor = {channel(color.red), channel(color.green), channel(color.blue)};
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

namespace {

// The width of the drag outline's frame, in pixels.
constexpr int kOutlinePixels = 2;

// Fills the whole window dark grey. The window's shape leaves only the frame visible, so the fill
// shows as the outline.
gboolean PaintDragOutline(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    return TRUE;
}

} // namespace

// Each side is at least 2 * 2 + 1 = 5 pixels, so the inner rectangle cut from the shape is never
// empty or negative. A 3-pixel-wide outline becomes 5 wide, with a 1-pixel hole.
void GtkBackendImpl::ShowDragOutline(const Rect& globalOutline) {
    const SDimension32 size{std::max(globalOutline.Width(), 2 * kOutlinePixels + 1),
                            std::max(globalOutline.Height(), 2 * kOutlinePixels + 1)};
    // The popup window is made on first use and reused for every later drag; HideDragOutline only
    // hides it.
    if (mDragOutline == nullptr) {
        mDragOutline = gtk_window_new(GTK_WINDOW_POPUP);
        gtk_widget_set_app_paintable(mDragOutline, TRUE);
        g_signal_connect(mDragOutline, "draw", G_CALLBACK(PaintDragOutline), nullptr);
        // It never takes the mouse: the drop is found under it.
        cairo_region_t* none = cairo_region_create();
        gtk_widget_input_shape_combine_region(mDragOutline, none);
        cairo_region_destroy(none);
        // A zero size forces the size test below to shape the new window the first time.
        mDragOutlineSize = {};
    }
    // Resizing and reshaping happen only when the size changes; a move alone just repositions the
    // window.
    if (size.width != mDragOutlineSize.width || size.height != mDragOutlineSize.height) {
        gtk_window_resize(GTK_WINDOW(mDragOutline), size.width, size.height);
        // Only the frame shows, without a compositor too: the window is shaped to a ring.
        const cairo_rectangle_int_t whole{0, 0, size.width, size.height};
        const cairo_rectangle_int_t inside{kOutlinePixels, kOutlinePixels,
                                           size.width - 2 * kOutlinePixels,
                                           size.height - 2 * kOutlinePixels};
        cairo_region_t* ring = cairo_region_create_rectangle(&whole);
        cairo_region_subtract_rectangle(ring, &inside);
        gtk_widget_shape_combine_region(mDragOutline, ring);
        cairo_region_destroy(ring);
        mDragOutlineSize = size;
    }
    gtk_window_move(GTK_WINDOW(mDragOutline), globalOutline.left, globalOutline.top);
    gtk_widget_show(mDragOutline);
}

// Does nothing before the first ShowDragOutline. The window is kept for reuse.
void GtkBackendImpl::HideDragOutline() {
    if (mDragOutline != nullptr) {
        gtk_widget_hide(mDragOutline);
    }
}
