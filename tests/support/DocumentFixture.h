// Test support for the design document's commands, headless: the application with its menu bar
// and Window menu, new untitled documents (their rules dialog answered with OK) and documents
// opened from files, a temporary folder, and the alerts shown.
#pragma once

#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include "app/CPPTavrinApp.h"
#include "app/CTavrinDocument.h"
#include "app/CWindowMenu.h"
#include "design/DoOp.h"
#include "parts/PadType.h"
#include "parts/Part.h"
#include "view/CTavrinWindow.h"
#include "view/OptionDialogs.h"

#include "platform/framework/LWindow.h"
#include "platform/headless/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DocumentFixture : public ::testing::Test {
protected:
    static constexpr ResIDT kRulesDialog = 2001;

    DocumentFixture() {
        CTavrinWindow::RegisterClasses();
        RegisterOptionDialogClasses();
        app->MakeMenuBar();
        InstallWindowMenu(*app);
    }
    ~DocumentFixture() override {
        app.reset();
        gWindowMenu = nullptr;
        DoOp::FlushAll();
        Part::DumpFakeTemplates();
        PadType::DumpPads();
    }

    // A new untitled document.
    CTavrinDocument& NewDocument() {
        backend.AnswerDialog(kRulesDialog).Press(msg_OK);
        auto* document = dynamic_cast<CTavrinDocument*>(app->MakeNewDocument());
        EXPECT_NE(document, nullptr);
        return *document;
    }
    // Opens a file through the application; the document made, or null.
    CTavrinDocument* Open(const std::filesystem::path& file) {
        const std::size_t before = LDocument::GetDocumentList().size();
        app->OpenDocument(file);
        if (LDocument::GetDocumentList().size() == before) {
            return nullptr;
        }
        return dynamic_cast<CTavrinDocument*>(LDocument::GetDocumentList().back());
    }
    static std::string Title(const CTavrinDocument& document) {
        std::string title;
        document.GetWindow()->GetDescriptor(title);
        return title;
    }
    // The bytes of a file; empty when it cannot be read.
    static std::string ReadWhole(const std::filesystem::path& file) { return ReadWholeFile(file); }
    const std::vector<platform::Alert>& Alerts() { return session.Alerts().Shown(); }

    HeadlessSession session;
    HeadlessBackend& backend = session.Backend();
    TemporaryFolder folder;
    std::unique_ptr<CPPTavrinApp> app = std::make_unique<CPPTavrinApp>();
};
