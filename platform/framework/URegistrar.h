// The registrar (class ids to pane factories) and the reanimator that builds pane trees from
// layouts and links listeners to the controls of a listener list.
#pragma once

#include "platform/framework/FrameworkTypes.h"
#include "platform/framework/Layout.h"

class LCommander;
class LListener;
class LPane;
class LView;

using PaneCreator = LPane* (*)(LStream*);

// Maps the class ids named in layouts to the functions that build the classes.
class URegistrar {
public:
    static void RegisterClass(ClassIDT classID, PaneCreator creator);
    // Registers T under T::class_ID; T has a constructor taking LStream*.
    template <class T> static void RegisterClass() {
        RegisterClass(T::class_ID, [](LStream* stream) -> LPane* { return new T(stream); });
    }
    template <class T> static void RegisterClass(ClassIDT classID) {
        RegisterClass(classID, [](LStream* stream) -> LPane* { return new T(stream); });
    }
    static bool IsRegistered(ClassIDT classID);
    // Builds an object of a registered class; throws std::runtime_error for an unknown id.
    static LPane* CreateObject(ClassIDT classID, LStream* stream);
    // Forgets every class (shut-down).
    static void DisposeClassTable();
};

// Builds panes from layouts.
class UReanimator {
public:
    // Builds a pane and its sub-panes from a description: each pane goes inside its parent view;
    // a pane that is a commander goes under the nearest commander above it (superCommander for the
    // root). Returns the root; on failure the part already built is deleted and the error passes
    // on. FinishCreate is the caller's.
    static LPane* CreatePaneTree(const LayoutPane& root, LView* superView,
                                 LCommander* superCommander);
    // Adds the listener to every pane of the listener list that is a broadcaster and lies inside
    // the container. Throws std::runtime_error when the list does not exist.
    static void LinkListenerToControls(LListener* listener, LView* container, ResIDT listID);
    // Adds the listener to every broadcaster inside the container (the container included).
    static void LinkListenerToAllBroadcasters(LListener* listener, LView* container);
};

// Registers the framework's own pane classes: views, windows, dialogs, controls, edit fields.
class UControlRegistry {
public:
    static void RegisterClasses();
};
