// Tests of the canvas the model draws through: each canvas refuses, loudly and by name, the calls
// that only the other one gives.
#include "support/ViewTestSupport.h"

#include "geometry/Peg.h"
#include "geometry/Token.h"
#include "view/BoardCanvas.h"
#include "view/PartPreview.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using viewtest::TestView;

// Each case calls one member through the BoardCanvas interface on the canvas that does not give
// it. The case passes only if that canvas throws std::logic_error whose text is that class and
// member followed by ": not a call this canvas gives".
TEST(BoardCanvasTest, ACanvasRefusesTheCallsItDoesNotGiveNamingTheMemberAndItself) {
    // Any point serves here: only the refusal is checked, not what would be drawn.
    const Peg centre(1000, 2000);
    // Eight value-initialised corners, passed as the outline array to both DrawOutline overloads.
    const Peg corners[8]{};
    struct Case {
        const char* name;
        // True runs the call on a PartPreview, false on the TestView standing for the board view.
        bool onPreview;
        std::function<void(BoardCanvas&)> call;
        // The qualified name expected at the start of the error text: the refusing class, then the
        // member.
        const char* member;
    };
    const Case cases[] = {
        {"copper on the preview", true,
         [&](BoardCanvas& canvas) { canvas.DrawFatLine(centre, centre, 100); },
         "PartPreview::DrawFatLine"},
        {"a board pad on the preview", true,
         [&](BoardCanvas& canvas) { canvas.DrawCircle(centre, 100, 0, 1.0F); },
         "PartPreview::DrawCircle"},
        {"a board outline on the preview", true,
         [&](BoardCanvas& canvas) { canvas.DrawOutline(centre, corners, 0); },
         "PartPreview::DrawOutline"},
        {"a board view's centring on the preview", true,
         [&](BoardCanvas& canvas) { canvas.CenterOn(centre); }, "PartPreview::CenterOn"},
        {"a question to the preview", true,
         [](BoardCanvas& canvas) {
             std::string name = "U1";
             canvas.GetPartTypeName(name);
         },
         "PartPreview::GetPartTypeName"},
        {"the design file's palette section on the preview", true,
         [](BoardCanvas& canvas) {
             CStringToken token("Tools { }");
             canvas.ReadPaletteSection(token);
         },
         "PartPreview::ReadPaletteSection"},
        {"the preview's circle on the board view", false,
         [&](BoardCanvas& canvas) { canvas.DrawCircle(centre, 100); }, "CTavrinView::DrawCircle"},
        {"the preview's outline on the board view", false,
         [&](BoardCanvas& canvas) { canvas.DrawOutline(centre, corners); },
         "CTavrinView::DrawOutline"},
        {"the preview's pen on the board view", false,
         [](BoardCanvas& canvas) { canvas.FocusDraw(); }, "CTavrinView::FocusDraw"},
        {"the preview's colour on the board view", false,
         [](BoardCanvas& canvas) {
             canvas.SetForeColor({0, 0, 0});
         },
         "CTavrinView::SetForeColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both canvases are built fresh for each case, so nothing one call leaves behind reaches
        // the next case.
        PartPreview preview;
        TestView view;
        BoardCanvas& canvas = c.onPreview ? CanvasOf(preview) : CanvasOf(view);
        try {
            c.call(canvas);
            // Reached only if the call returned normally. An exception of another type is not
            // caught here and fails the test through gtest instead.
            ADD_FAILURE() << "the call was not refused";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string(c.member) + ": not a call this canvas gives");
        }
    }
}

} // namespace
