// The split of a layer's webs into pours and the others, and the drawing of the pours.
#include "geometry/WebPartition.h"

#include "geometry/EditingOps.h"
#include "geometry/PegWeb.h"
#include "output/OutputOps.h"
#include "view/CTavrinView.h"

WebPartition::WebPartition(const std::list<PegWeb*>& webs) {
    for (PegWeb* web : webs) {
        (web->Flood() ? floods_ : others_).push_back(web);
    }
}

void WebPartition::ForAllNonFloodPegs(PegOperation& op) {
    for (PegWeb* web : others_) {
        web->ForAllPegs(op);
    }
}

void WebPartition::DrawFlood(CTavrinView& view) {
    for (PegWeb* web : floods_) {
        OpDrawUnselectedPaths unselected(view);
        web->ForAllPegs(unselected);
        view.FinishLine();
        OpDrawFatSelectedPaths fatSelected(view);
        web->ForAllPegs(fatSelected);
        view.FinishLine();
        {
            StSaveContext saved(view);
            view.SetSelectionColor();
            OpDrawSelectedPaths selected(view);
            web->ForAllPegs(selected);
            view.FinishLine();
        }
        web->DrawPartialFlood(view);
    }
}

void WebPartition::GerberFlood(GerberFile& file) {
    for (PegWeb* web : floods_) {
        OpWriteGerberTraces traces(file);
        web->ForAllPegs(traces);
        web->GerberPartialFlood(file);
    }
}
