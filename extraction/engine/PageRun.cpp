#include "engine/PageRun.h"

#include <mupdf/pdf.h>

#include "engine/PageWork.h"
#include "engine/RunGuard.h"

namespace nsDvEngine {

int FreeErrorFrames(fz_context* ctx) {
    constexpr int kFrames = static_cast<int>(sizeof(ctx->error.stack) / sizeof(ctx->error.stack[0]));
    return static_cast<int>(ctx->error.stack_base + kFrames - ctx->error.top);
}

namespace {

using DoFormCall = void (*)(fz_context*, pdf_processor*, const char*, pdf_obj*, pdf_obj*);

// One bounded run: its interpreter, the interpreter's own way into a form,
// and whether a form was left out. Should runs on one thread nest, each
// finds its own by its interpreter.
struct sBoundedRun {
    pdf_processor* proc = nullptr;
    DoFormCall forward = nullptr;
    bool cut = false;
    sBoundedRun* outer = nullptr;
};

thread_local sBoundedRun* t_boundedRun = nullptr;

// The interpreter's way into a form, bounded. Every form the content draws,
// however deep, comes through here: the interpreter runs a form's content
// with the same processor.
void BoundedDoForm(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form, pdf_obj* resources) {
    sBoundedRun* run = t_boundedRun;
    while (run && run->proc != proc) run = run->outer;
    if (!run) return;
    if (FreeErrorFrames(ctx) < kMinFreeErrorFrames) {
        run->cut = true;
        return;
    }
    run->forward(ctx, proc, name, form, resources);
}

// The colour space the page's transparency group blends in, as the engine
// chooses it: the group's own when it is one to blend in, else none; without
// a group, the output intent. The caller drops it.
[[gnu::noinline]] fz_colorspace* PageBlendColorspace(fz_context* ctx, pdf_page* page,
                                                     fz_default_colorspaces* defaultCs) {
    pdf_obj* group = pdf_page_group(ctx, page);
    if (!group) return fz_keep_colorspace(ctx, fz_default_output_intent(ctx, defaultCs));
    pdf_obj* cs = pdf_dict_get(ctx, group, PDF_NAME(CS));
    if (!cs) return nullptr;
    fz_colorspace* volatile colorspace = nullptr;
    fz_try(ctx) colorspace = pdf_load_colorspace(ctx, cs);
    fz_catch(ctx) {
        fz_rethrow_if(ctx, FZ_ERROR_TRYLATER);
        fz_warn(ctx, "Ignoring Page blending colorspace.");
    }
    if (!fz_is_valid_blend_colorspace(ctx, colorspace)) {
        fz_warn(ctx, "Ignoring invalid Page blending colorspace: %s.", fz_colorspace_name(ctx, colorspace));
        fz_drop_colorspace(ctx, colorspace);
        return nullptr;
    }
    return colorspace;
}

// The page's content stream through the engine's run interpreter, set up as
// the engine sets it up for its own page runs (default colour spaces, the
// page's transform and transparency group), with the bounded way into forms.
[[gnu::noinline]] void RunContents(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm,
                                   fz_cookie* cookie, sBoundedRun* run) {
    pdf_document* doc = page->doc;
    const bool noCache = (dev->hints & FZ_NO_CACHE) != 0;
    pdf_processor* volatile proc = nullptr;
    fz_default_colorspaces* volatile defaultCs = nullptr;
    fz_colorspace* volatile colorspace = nullptr;
    if (noCache) pdf_mark_xref(ctx, doc);
    if (cookie && page->super.incomplete) cookie->incomplete = 1;
    fz_try(ctx) {
        defaultCs = pdf_load_default_colorspaces(ctx, doc, page);
        if (defaultCs) fz_set_default_colorspaces(ctx, dev, defaultCs);
        fz_rect mediabox;
        fz_matrix pageCtm;
        pdf_page_transform(ctx, page, &mediabox, &pageCtm);
        const fz_matrix full = fz_concat(pageCtm, ctm);
        mediabox = fz_transform_rect(mediabox, full);
        pdf_obj* resources = pdf_page_resources(ctx, page);
        pdf_obj* contents = pdf_page_contents(ctx, page);
        if (page->transparency) {
            colorspace = PageBlendColorspace(ctx, page, defaultCs);
            fz_begin_group(ctx, dev, mediabox, colorspace, 1, 0, 0, 1);
        }
        proc = pdf_new_run_processor(ctx, dev, full, "View", nullptr, defaultCs, cookie);
        run->proc = proc;
        SetPageRunInterpreter(proc);
        run->forward = proc->op_Do_form;
        proc->op_Do_form = BoundedDoForm;
        pdf_process_contents(ctx, proc, doc, resources, contents, cookie);
        pdf_close_processor(ctx, proc);
        if (page->transparency) fz_end_group(ctx, dev);
    }
    fz_always(ctx) {
        pdf_drop_processor(ctx, proc);
        fz_drop_colorspace(ctx, colorspace);
        fz_drop_default_colorspaces(ctx, defaultCs);
        if (noCache) pdf_clear_xref_to_mark(ctx, doc);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

// The run ends on this thread; what it left out is told to the caller.
void EndRun(const sBoundedRun& run, bool* cutShort) {
    t_boundedRun = run.outer;
    EndPageRun();
    if (cutShort) *cutShort = run.cut || PageWorkCutShort();
    CPageWork::ClosePageWork();
}

// The run's device, through which it keeps within the page's budget; null
// when it cannot be made.
[[gnu::noinline]] fz_device* NewGuardFor(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm) {
    fz_device* volatile guard = nullptr;
    fz_try(ctx) guard = NewRunGuardDevice(ctx, dev, fz_transform_rect(fz_bound_page(ctx, page), ctm));
    fz_catch(ctx) guard = nullptr;
    return guard;
}

void DropGuard(fz_context* ctx, fz_device* guard) {
    // Nothing to close: the caller closes its own device.
    guard->close_device = nullptr;
    fz_drop_device(ctx, guard);
}

// The page's annotations and widgets, unless the page may draw no more.
void RunAnnotations(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm, fz_cookie* cookie) {
    if (PageWorkMayGoOn()) fz_run_page_annots(ctx, page, dev, ctm, cookie);
    if (PageWorkMayGoOn()) fz_run_page_widgets(ctx, page, dev, ctm, cookie);
}

// The bounded run of a PDF page with the cookie it runs with.
[[gnu::noinline]] void RunPdfPage(fz_context* ctx, pdf_page* pdfPage, fz_device* dev, fz_matrix ctm,
                                  fz_cookie* cookie, bool* cutShort) {
    fz_page* page = &pdfPage->super;
    CPageWork::OpenPageWork(ctx);
    fz_device* guard = NewGuardFor(ctx, page, dev, ctm);
    if (!guard) {
        CPageWork::ClosePageWork();
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot make the run's device");
    }
    SetPageRunCookie(cookie);
    // The run stays known to this thread through the annotations and
    // widgets: their appearances are content like the page's own.
    sBoundedRun run;
    run.outer = t_boundedRun;
    t_boundedRun = &run;
    fz_try(ctx) RunContents(ctx, pdfPage, guard, ctm, cookie, &run);
    fz_catch(ctx) {
        // As the engine's own page run: a stopped run leaves the device
        // unclosed without a complaint, and any other error goes up.
        dev->close_device = nullptr;
        if (fz_caught(ctx) != FZ_ERROR_ABORT) {
            DropGuard(ctx, guard);
            EndRun(run, cutShort);
            fz_rethrow(ctx);
        }
    }
    fz_try(ctx) RunAnnotations(ctx, page, guard, ctm, cookie);
    fz_always(ctx) {
        DropGuard(ctx, guard);
        EndRun(run, cutShort);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

}  // namespace

void RunPageBounded(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm, fz_cookie* cookie,
                    bool* cutShort) {
    if (cutShort) *cutShort = false;
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage) {
        fz_run_page(ctx, page, dev, ctm, cookie);
        return;
    }
    // The page's budget ends a run through its cookie: a run given none
    // has one of its own.
    fz_cookie own{};
    RunPdfPage(ctx, pdfPage, dev, ctm, cookie ? cookie : &own, cutShort);
}

void NoteContentLeftOut() {
    if (t_boundedRun) t_boundedRun->cut = true;
    NotePageCutShort();
}

}  // namespace nsDvEngine
