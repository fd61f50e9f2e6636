/*
 * Lays a document out at once through LayoutEngine, keeping the pages, errors and success flag of
 * the last run and raising the assembly's build events around it.
 */
#include "PreparingHost.h"

#include "print/engine/Layout.h"

namespace orvel::print {

PreparedReport PreparingHost::takeReport() {
    PreparedReport out = std::move(report_);
    report_ = PreparedReport();
    return out;
}

void PreparingHost::runDocument(Document& doc, bool /*progressive*/) {
    if (assembly_)
        assembly_->OnBeginDoc();
    report_.clear();
    errors_.clear();
    LayoutEngine engine(doc);
    if (runAt.isValid())
        engine.setRunDateTime(runAt);
    engine.setLocale(locale);
    prepared_ = engine.run();
    errors_ = engine.errors();
    // On failure the cleared report stays empty, so a failed run keeps no pages; the end event is
    // raised either way.
    if (prepared_)
        report_ = engine.takeResult();
    if (assembly_)
        assembly_->OnEndDoc();
}

void PreparingHost::showEmptyDocument(Document& /*doc*/) {
    if (assembly_)
        assembly_->OnBeginDoc();
    report_.clear();
    prepared_ = false;
    if (assembly_)
        assembly_->OnEndDoc();
}

void PreparingHost::clearPreviewPages() {
    report_.clear();
}

}  // namespace orvel::print
