// The board model of one document.
#pragma once

#include "geometry/DesignUnits.h"

#include <list>

class LDocument;
class PegWeb;

// The board model of one open document, or the private design of a part editor (no document).
// It owns the part-type library, the parts, the freehand paths (through their layers), the nets,
// the selection and the layer groups; its dirty state lives in its document.
//
// The design grows issue by issue: so far it carries the unit constants, its document's dirty
// flag, and the path and selected-path lists with RemovePegWeb.
class Design : public DesignUnits {
public:
    // `document` (not owned) may be null: the part editor's design.
    explicit Design(LDocument* document = nullptr) : document_(document) {}
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    // The document's modified flag; nothing (false) without a document.
    void SetDirty(bool dirty);
    bool IsDirty() const;

    // Takes a path out of the design without deleting it: uninstalls it from its layer
    // (unplanting its copper) and removes it from the path list and the selected paths. Nothing
    // for null.
    void RemovePegWeb(PegWeb* web);

private:
    LDocument* document_;
    // The freehand webs (owned by no part).
    std::list<PegWeb*> allPaths_;
    // The selected webs; not owned.
    std::list<PegWeb*> selectedWebs_;
};
