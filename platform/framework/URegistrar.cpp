// The registrar, the reanimator and the run-time layout table.
#include "platform/framework/URegistrar.h"

#include "platform/framework/Controls.h"
#include "platform/framework/LBroadcaster.h"
#include "platform/framework/LCommander.h"
#include "platform/framework/LDialogBox.h"
#include "platform/framework/LEditField.h"
#include "platform/framework/LPrintout.h"
#include "platform/framework/LScrollerView.h"
#include "platform/framework/LTabGroup.h"
#include "platform/framework/LTableView.h"
#include "platform/framework/LView.h"
#include "platform/framework/LWindow.h"

#include <map>
#include <stdexcept>
#include <string>

namespace {

// Function-local statics, built on first use, so classes can be registered from any static
// initialization.
std::map<ClassIDT, PaneCreator>& ClassTable() {
    static std::map<ClassIDT, PaneCreator> table;
    return table;
}

std::map<ResIDT, LayoutResource>& RegisteredLayouts() {
    static std::map<ResIDT, LayoutResource> layouts;
    return layouts;
}

std::map<ResIDT, ListenerListResource>& RegisteredListenerLists() {
    static std::map<ResIDT, ListenerListResource> lists;
    return lists;
}

// Shows the id's four bytes, high to low and between quotes, for error messages; bytes outside
// printable ASCII (32 to 126) show as '?'.
std::string ClassName(ClassIDT classID) {
    std::string name = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((classID >> shift) & 0xFF);
        name += (c >= 32 && c < 127) ? c : '?';
    }
    return name + "'";
}

// Restores the default commander when a build step ends, normally or not.
class StDefaultCommander {
public:
    // Saves the current default commander before setting the new one, and the destructor puts it
    // back on every exit.
    explicit StDefaultCommander(LCommander* commander) : mSaved(LCommander::GetDefaultCommander()) {
        LCommander::SetDefaultCommander(commander);
    }
    ~StDefaultCommander() { LCommander::SetDefaultCommander(mSaved); }
    StDefaultCommander(const StDefaultCommander&) = delete;
    StDefaultCommander& operator=(const StDefaultCommander&) = delete;

private:
    LCommander* mSaved;
};

// Builds each child into this pane and then recurses into the child's own children, depth first in
// layout order.
void BuildChildren(const LayoutPane& description, LPane* pane, LCommander* superCommander) {
    if (description.children.empty()) {
        return;
    }
    auto* view = dynamic_cast<LView*>(pane);
    // A pane with children must be a view. Throwing here leaves the cleanup to CreatePaneTree,
    // which deletes the root.
    if (view == nullptr) {
        throw std::runtime_error("pane " + std::to_string(description.paneID) + " of class " +
                                 ClassName(description.classID) +
                                 " has sub-panes but is not a view");
    }
    auto* commander = dynamic_cast<LCommander*>(pane);
    // A pane that is a commander becomes the super commander of everything below it; otherwise the
    // inherited one passes down.
    LCommander* childCommander = commander != nullptr ? commander : superCommander;
    for (const LayoutPane& child : description.children) {
        // Each child's default commander holds while the child and its whole subtree are built,
        // and is restored even when building throws.
        StDefaultCommander defaultCommander(childCommander);
        LStream stream(child, view, childCommander);
        LPane* childPane = URegistrar::CreateObject(child.classID, &stream);
        BuildChildren(child, childPane, childCommander);
    }
}

} // namespace

void URegistrar::RegisterClass(ClassIDT classID, PaneCreator creator) {
    // Registering an id again replaces the earlier creator.
    ClassTable()[classID] = creator;
}

bool URegistrar::IsRegistered(ClassIDT classID) {
    return ClassTable().contains(classID);
}

LPane* URegistrar::CreateObject(ClassIDT classID, LStream* stream) {
    auto it = ClassTable().find(classID);
    if (it == ClassTable().end()) {
        throw std::runtime_error("no pane class is registered under " + ClassName(classID));
    }
    // The creator's pane is returned as it is; the template creators return a new object that the
    // caller then owns.
    return it->second(stream);
}

void URegistrar::DisposeClassTable() {
    ClassTable().clear();
}

LPane* UReanimator::CreatePaneTree(const LayoutPane& root, LView* superView,
                                   LCommander* superCommander) {
    LPane* rootPane = nullptr;
    {
        StDefaultCommander defaultCommander(superCommander);
        LStream stream(root, superView, superCommander);
        rootPane = URegistrar::CreateObject(root.classID, &stream);
    }
    try {
        BuildChildren(root, rootPane, superCommander);
    } catch (...) {
        // Only the root is deleted here; the error then passes on unchanged.
        delete rootPane;
        throw;
    }
    return rootPane;
}

void UReanimator::LinkListenerToControls(LListener* listener, LView* container, ResIDT listID) {
    const ListenerListResource* list = FindListenerList(listID);
    if (list == nullptr) {
        throw std::runtime_error("no listener list " + std::to_string(listID));
    }
    for (PaneIDT paneID : list->paneIDs) {
        // An id whose pane is not a broadcaster is skipped without an error, since dynamic_cast
        // gives null for it and also for a null result.
        if (auto* broadcaster = dynamic_cast<LBroadcaster*>(container->FindPaneByID(paneID))) {
            broadcaster->AddListener(listener);
        }
    }
}

void UReanimator::LinkListenerToAllBroadcasters(LListener* listener, LView* container) {
    // The container itself comes first; a sub-view is checked by the recursive call, so each pane
    // is added at most once.
    if (auto* broadcaster = dynamic_cast<LBroadcaster*>(container)) {
        broadcaster->AddListener(listener);
    }
    for (LPane* sub : container->GetSubPanes()) {
        if (auto* view = dynamic_cast<LView*>(sub)) {
            LinkListenerToAllBroadcasters(listener, view);
        } else if (auto* broadcaster = dynamic_cast<LBroadcaster*>(sub)) {
            broadcaster->AddListener(listener);
        }
    }
}

void UControlRegistry::RegisterClasses() {
    // LPane and LView get explicit ids; every other class goes under its own class_ID.
    URegistrar::RegisterClass<LPane>(FourCC("pane"));
    URegistrar::RegisterClass<LView>(FourCC("view"));
    URegistrar::RegisterClass<LScrollerView>();
    URegistrar::RegisterClass<LTableView>();
    URegistrar::RegisterClass<LWindow>();
    URegistrar::RegisterClass<LDialogBox>();
    URegistrar::RegisterClass<LPushButton>();
    URegistrar::RegisterClass<LCheckBox>();
    URegistrar::RegisterClass<LRadioButton>();
    URegistrar::RegisterClass<LRadioGroupView>();
    URegistrar::RegisterClass<LBevelButton>();
    URegistrar::RegisterClass<LPopupButton>();
    URegistrar::RegisterClass<LTabsControl>();
    URegistrar::RegisterClass<LStaticText>();
    URegistrar::RegisterClass<LGroupBox>();
    URegistrar::RegisterClass<LIconPane>();
    URegistrar::RegisterClass<LEditField>();
    URegistrar::RegisterClass<LEditText>();
    URegistrar::RegisterClass<LBroadcasterEditField>();
    URegistrar::RegisterClass<LTabGroup>();
    URegistrar::RegisterClass<LPrintout>();
    URegistrar::RegisterClass<LPlaceHolder>();
}

const LayoutResource* FindLayout(ResIDT id) {
    auto it = RegisteredLayouts().find(id);
    // Registered layouts override built-in ones with the same id. The pointer stays valid until
    // the entry is erased, and a new registration under the id overwrites it in place.
    if (it != RegisteredLayouts().end()) {
        return &it->second;
    }
    for (const LayoutResource& layout : BuiltInLayouts()) {
        if (layout.id == id) {
            return &layout;
        }
    }
    return nullptr;
}

const ListenerListResource* FindListenerList(ResIDT id) {
    // Looked up the same way as FindLayout: the registered lists first, then the built-in ones.
    auto it = RegisteredListenerLists().find(id);
    if (it != RegisteredListenerLists().end()) {
        return &it->second;
    }
    for (const ListenerListResource& list : BuiltInListenerLists()) {
        if (list.id == id) {
            return &list;
        }
    }
    return nullptr;
}

void RegisterLayout(LayoutResource layout) {
    ResIDT id = layout.id;
    // The key is copied out before the layout is moved into the map.
    RegisteredLayouts()[id] = std::move(layout);
}

void RegisterListenerList(ListenerListResource list) {
    ResIDT id = list.id;
    RegisteredListenerLists()[id] = std::move(list);
}

void ClearRegisteredLayouts() {
    // Only registered entries are dropped; the built-in layouts and lists stay reachable through
    // the Find functions.
    RegisteredLayouts().clear();
    RegisteredListenerLists().clear();
}
