// The design model.
#include "design/Design.h"

#include "geometry/PegWeb.h"
#include "platform/framework/LDocument.h"

void Design::SetDirty(bool dirty) {
    if (document_ != nullptr) {
        document_->SetModified(dirty);
    }
}

bool Design::IsDirty() const {
    return document_ != nullptr && document_->IsModified();
}

void Design::RemovePegWeb(PegWeb* web) {
    if (web == nullptr) {
        return;
    }
    web->UnInstall();
    allPaths_.remove(web);
    selectedWebs_.remove(web);
}
