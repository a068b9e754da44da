// The program's end, after its event loop.
#include "app/ShutDown.h"

#include "app/CPPTavrinApp.h"
#include "design/Design.h"
#include "design/StFinalChange.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "tools/CToolBox.h"

#include "platform/framework/LPeriodical.h"
#include "platform/framework/URegistrar.h"

void ShutDownProgram(std::unique_ptr<CPPTavrinApp> application) {
    {
        // Documents still open (the loop ended by an error) go first: the shared state freed
        // below is theirs too. No record may outlive it: the log is final once they are gone.
        const StFinalChange change;
        if (application != nullptr) {
            application->DeleteDocuments();
        }
    }
    // The placeholder types hold pads: they go before the shapes the pads name.
    Part::DumpFakeTemplates();
    PadType::DumpPads();
    CToolBox::TerminateFICL();
    if (application != nullptr) {
        application->DisposeMenuBar();
    }
    LPeriodical::DeleteIdlerAndRepeaterQueues();
    URegistrar::DisposeClassTable();
    Design::AssertNoLeaks();
    application.reset();
}
