// Printing on the desktop: the print job as a GTK print operation with a tab of ours for the print
// settings, the page setup dialog, and the backend's entry points to both.
#include "platform/gtk/GtkPrinting.h"

#include "platform/draw/PrintedPage.h"
#include "platform/framework/LPrintout.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/GtkInternal.h"

#include <gtk/gtk.h>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPointsPerInch = 72.0;

// The printer and options chosen last, kept for the next job while the program runs.
GtkPrintSettings* gLastSettings = nullptr;

// A GObject reference released at the end of the scope.
template <class T> struct GRef {
    explicit GRef(T* made) : object(made) {}
    ~GRef() {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    T* object;
};

// The paper of the print record's size: a standard one when there is one of that size (either way
// up, landscape when turned), so that the dialogs name it; else a custom paper.
GtkPaperSize* PaperFor(double width, double height, GtkPageOrientation& outOrientation) {
    auto near = [](double a, double b) { return std::abs(a - b) < 1.0; };
    GList* sizes = gtk_paper_size_get_paper_sizes(FALSE);
    GtkPaperSize* found = nullptr;
    for (GList* item = sizes; item != nullptr && found == nullptr; item = item->next) {
        auto* size = static_cast<GtkPaperSize*>(item->data);
        const double paperWidth = gtk_paper_size_get_width(size, GTK_UNIT_POINTS);
        const double paperHeight = gtk_paper_size_get_height(size, GTK_UNIT_POINTS);
        if (near(paperWidth, width) && near(paperHeight, height)) {
            found = gtk_paper_size_copy(size);
            outOrientation = GTK_PAGE_ORIENTATION_PORTRAIT;
        } else if (near(paperWidth, height) && near(paperHeight, width)) {
            found = gtk_paper_size_copy(size);
            outOrientation = GTK_PAGE_ORIENTATION_LANDSCAPE;
        }
    }
    g_list_free_full(sizes, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
    if (found == nullptr) {
        found = gtk_paper_size_new_custom("tavrin-page", "Custom", width, height, GTK_UNIT_POINTS);
        outOrientation = GTK_PAGE_ORIENTATION_PORTRAIT;
    }
    return found;
}

// The print record's page format as GTK's page setup.
GtkPageSetup* PageSetupOf(const LPrintSpec& spec) {
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPageOrientation orientation = GTK_PAGE_ORIENTATION_PORTRAIT;
    GtkPaperSize* paper = PaperFor(spec.PaperWidth(), spec.PaperHeight(), orientation);
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_page_setup_set_orientation(setup, orientation);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_left_margin(setup, spec.LeftMargin(), GTK_UNIT_POINTS);
    gtk_page_setup_set_top_margin(setup, spec.TopMargin(), GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, spec.RightMargin(), GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, spec.BottomMargin(), GTK_UNIT_POINTS);
    return setup;
}

// The page as GTK sets it up (turned when it is landscape) into the print record's page format.
void TakePageSetup(const GtkPageSetup* constSetup, LPrintSpec& spec) {
    auto* setup = const_cast<GtkPageSetup*>(constSetup);
    const double width = gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS);
    const double height = gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS);
    double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS);
    double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS);
    double right = gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS);
    double bottom = gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS);
    // Margins that leave nothing of the paper mean none.
    if (left + right >= width || top + bottom >= height) {
        left = top = right = bottom = 0;
    }
    spec.SetPageFormat(width, height, left, top, right, bottom);
}

// The state of one print operation, reached from GTK's callbacks.
struct PrintJob {
    LPrintout& printout;
    std::exception_ptr failure;
    // Our tab: the fit check box and the two placement choices.
    GtkWidget* fit = nullptr;
    GtkWidget* horizontal = nullptr;
    GtkWidget* vertical = nullptr;

    // A callback's body: no exception may cross GTK's C frames, so the first is kept, the
    // operation is cancelled and the exception is thrown again once it has ended.
    template <class Body> void Guard(GtkPrintOperation* operation, Body&& body) {
        if (failure) {
            return;
        }
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
            gtk_print_operation_cancel(operation);
        }
    }
};

GtkWidget* PlacementChoice(const char* const (&names)[3], int16_t chosen, int16_t first) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const char* name : names) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), name);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), chosen - first);
    return combo;
}

GObject* CreateSettingsTab(GtkPrintOperation*, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    const LPrintSpec& spec = job->printout.GetPrintSpec();
    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);

    job->fit = gtk_check_button_new_with_label("Fit to page");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(job->fit), spec.FitToPage());
    gtk_grid_attach(GTK_GRID(grid), job->fit, 0, 0, 2, 1);

    static const char* const kHorizontal[3] = {"Left", "Centre", "Right"};
    static const char* const kVertical[3] = {"Top", "Centre", "Bottom"};
    job->horizontal =
        PlacementChoice(kHorizontal, spec.HorizontalPlacement(), LPrintSpec::kPlaceLeft);
    job->vertical = PlacementChoice(kVertical, spec.VerticalPlacement(), LPrintSpec::kPlaceTop);
    GtkWidget* across = gtk_label_new("Across the page:");
    GtkWidget* down = gtk_label_new("Down the page:");
    gtk_widget_set_halign(across, GTK_ALIGN_END);
    gtk_widget_set_halign(down, GTK_ALIGN_END);
    gtk_grid_attach(GTK_GRID(grid), across, 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), job->horizontal, 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), down, 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), job->vertical, 1, 2, 1, 1);
    gtk_widget_show_all(grid);
    return G_OBJECT(grid);
}

void ApplySettingsTab(GtkPrintOperation* operation, GtkWidget*, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    job->Guard(operation, [job] {
        LPrintSpec& spec = job->printout.GetPrintSpec();
        spec.SetFitToPage(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(job->fit)) != FALSE);
        const int across = gtk_combo_box_get_active(GTK_COMBO_BOX(job->horizontal));
        const int down = gtk_combo_box_get_active(GTK_COMBO_BOX(job->vertical));
        if (across >= 0) {
            spec.SetHorizontalPlacement(static_cast<int16_t>(LPrintSpec::kPlaceLeft + across));
        }
        if (down >= 0) {
            spec.SetVerticalPlacement(static_cast<int16_t>(LPrintSpec::kPlaceTop + down));
        }
    });
}

void BeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    job->Guard(operation, [&] {
        gtk_print_operation_set_n_pages(operation, 1);
        LPrintSpec& spec = job->printout.GetPrintSpec();
        TakePageSetup(gtk_print_context_get_page_setup(context), spec);
        // The print context of a PDF or PostScript job reports the 72 points an inch of its
        // surface, not the printer's: the printer's own resolution is in the print settings.
        int32_t printerResolution = 0;
        GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
        if (settings != nullptr &&
            gtk_print_settings_has_key(settings, GTK_PRINT_SETTINGS_RESOLUTION)) {
            printerResolution = gtk_print_settings_get_resolution(settings);
        }
        spec.SetPrinterResolution(printerResolution);
        job->printout.LayOutPage();
    });
}

void DrawPrintedPage(GtkPrintOperation* operation, GtkPrintContext* context, gint, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    job->Guard(operation, [&] {
        const LPrintSpec& spec = job->printout.GetPrintSpec();
        Rect pageRect;
        spec.GetPageRect(pageRect);
        PrintedPage page({pageRect.Width(), pageRect.Height()});
        job->printout.DrawPage(page);
        page.ReplayOnto(gtk_print_context_get_cairo_context(context),
                        kPointsPerInch / spec.GetResolution());
    });
}

} // namespace

bool RunGtkPrintOperation(LPrintout& printout, const std::filesystem::path* exportFile,
                          void* parentWindow) {
    GRef<GtkPrintOperation> operation(gtk_print_operation_new());
    PrintJob job{printout, {}};
    GRef<GtkPageSetup> setup(PageSetupOf(printout.GetPrintSpec()));
    gtk_print_operation_set_default_page_setup(operation.object, setup.object);
    if (gLastSettings != nullptr) {
        gtk_print_operation_set_print_settings(operation.object, gLastSettings);
    }
    gtk_print_operation_set_unit(operation.object, GTK_UNIT_POINTS);
    gtk_print_operation_set_n_pages(operation.object, 1);
    gtk_print_operation_set_job_name(operation.object, "Tavrin PCB");
    gtk_print_operation_set_embed_page_setup(operation.object, TRUE);
    gtk_print_operation_set_custom_tab_label(operation.object, "Board");
    g_signal_connect(operation.object, "create-custom-widget", G_CALLBACK(CreateSettingsTab), &job);
    g_signal_connect(operation.object, "custom-widget-apply", G_CALLBACK(ApplySettingsTab), &job);
    g_signal_connect(operation.object, "begin-print", G_CALLBACK(BeginPrint), &job);
    g_signal_connect(operation.object, "draw-page", G_CALLBACK(DrawPrintedPage), &job);

    GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
    if (exportFile != nullptr) {
        gtk_print_operation_set_export_filename(operation.object, exportFile->c_str());
        action = GTK_PRINT_OPERATION_ACTION_EXPORT;
    }
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(
        operation.object, action, static_cast<GtkWindow*>(parentWindow), &error);
    if (job.failure) {
        if (error != nullptr) {
            g_error_free(error);
        }
        std::rethrow_exception(job.failure);
    }
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        std::string message = error != nullptr ? error->message : "unknown error";
        if (error != nullptr) {
            g_error_free(error);
        }
        throw std::runtime_error("cannot print: " + message);
    }
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY) {
        if (gLastSettings != nullptr) {
            g_object_unref(gLastSettings);
        }
        gLastSettings = gtk_print_operation_get_print_settings(operation.object);
        if (gLastSettings != nullptr) {
            g_object_ref(gLastSettings);
        }
    }
    return result == GTK_PRINT_OPERATION_RESULT_APPLY;
}

bool RunGtkPageSetup(LPrintSpec& ioSpec, void* parentWindow) {
    GRef<GtkPageSetup> start(PageSetupOf(ioSpec));
    // The dialog gives back the page setup it started from when the user cancels.
    GRef<GtkPageSetup> chosen(gtk_print_run_page_setup_dialog(static_cast<GtkWindow*>(parentWindow),
                                                              start.object, gLastSettings));
    if (chosen.object == nullptr) {
        return false;
    }
    TakePageSetup(chosen.object, ioSpec);
    return true;
}

bool GtkBackend::AskPageSetup(LPrintSpec& ioSpec) {
    return RunGtkPageSetup(ioSpec, mImpl->DialogParent());
}

bool GtkBackend::RunPrintJob(LPrintout& printout) {
    return RunGtkPrintOperation(printout, nullptr, mImpl->DialogParent());
}
