/*
 * Walks the catalog's /Pages tree depth first with a stack of its own, so entries come out in page
 * order. Each entry is either a page with the index of the attributes it inherits, or a problem
 * text that keeps its place. flatten_page_tree then rebuilds the tree from those entries. It looks
 * up their inherited indices in the walk, so the walk must still exist during that call. Every
 * object access goes through pdf_objects, so a MuPDF failure arrives as a pdf_error, and the
 * reading_clock is checked once per node.
 */
#include "organizer_foundations/pdf/mupdf/pdf_page_tree.hpp"

#include <utility>

#include "base/text_utilities.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::pdf_reading {

std::vector<page_tree_entry> page_tree_walk::entries(fz_document* document) {
    std::vector<page_tree_entry> found;
    pdf_obj* root = nullptr;
    // A missing or unreadable catalog is taken as a document without pages: the result is empty,
    // not a failure.
    try {
        root = objects_.catalog_entry(document, PDF_NAME(Pages));
        if (root == nullptr || !objects_.is(root, pdf_is_dict)) {
            return found;  // a document without pages
        }
    } catch (const pdf_error&) {
        return found;
    }
    // visit pushes kids last to first, so the first kid is popped next and pages come out in
    // document order.
    std::vector<pending_node> pending;
    pending.push_back({kept_object(objects_.context(), root), 0});
    while (!pending.empty()) {
        clock_.check();
        const pending_node next = std::move(pending.back());
        pending.pop_back();
        try {
            visit(next, pending, found);
        } catch (const reading_ended&) {
            throw;
        } catch (const pdf_error& failure) {
            found.push_back({{},
                             0,
                             "could not be read: its entry in the page tree is broken (" +
                                 mupdf_message_of(failure) + ")"});
        }
        // visit adds at most one entry per call, so only the newest can be uncounted; an
        // over-budget thrown here is outside the try and ends the walk.
        if (found.size() > counted_) {
            take_from_budget(found.back());
        }
    }
    return found;
}

void page_tree_walk::take_from_budget(const page_tree_entry& entry) {
    ++counted_;
    // Charges the entry itself plus its problem text's storage; a page entry's problem is empty.
    if (!budget_.take(sizeof(page_tree_entry) + entry.problem.capacity())) {
        throw over_budget(std::string(objects_.place().file), budget_);
    }
}

std::string page_tree_walk::mupdf_message_of(const pdf_error& failure) const {
    // throw_caught builds "step: message", so with step "loading" the problem "loading: bad xref"
    // gives "bad xref"; a problem that begins with a page number does not match and is returned
    // whole.
    const std::string& problem = failure.problem();
    const std::string step = std::string(objects_.place().step) + ": ";
    return problem.starts_with(step) ? problem.substr(step.size()) : problem;
}

void page_tree_walk::visit(const pending_node& next, std::vector<pending_node>& pending,
                           std::vector<page_tree_entry>& found) {
    pdf_obj* node = next.node.get();
    const bool is_root = next.depth == 0;
    // Depth is tested before the node is marked visited, so an over-deep node gets its own entry
    // and never enters visited_.
    if (next.depth > deepest_tree_level) {
        found.push_back({{},
                         0,
                         "could not be read: its entry nests deeper than " +
                             with_thousands_separators(deepest_tree_level) +
                             " levels in the page tree"});
        return;
    }
    // A node seen before, through a cycle or a kid shared by two branches, becomes a problem
    // entry, so each object is expanded once and the walk ends.
    if (!objects_.first_visit(node, visited_)) {
        found.push_back(
            {{}, 0, "could not be read: its entry repeats an earlier part of the page tree"});
        return;
    }
    if (!objects_.is(node, pdf_is_dict)) {
        found.push_back({{},
                         0,
                         "could not be read: its entry in the page tree is no page (a missing "
                         "or broken object)"});
        return;
    }
    pdf_obj* kids = objects_.get(node, PDF_NAME(Kids));
    // The root is always walked as a branch, whatever its type; below it, a non-branch is a page
    // and keeps the inherited index it arrived with.
    if (!is_root && !is_branch(node, kids)) {
        found.push_back({next.node, next.inherited, {}});
        return;
    }
    // Each kid carries depth plus one and this branch's inherited index.
    const std::size_t inherited = inherit(node, next.inherited);
    for (int index = objects_.length(kids) - 1; index >= 0; --index) {
        pending.push_back({kept_object(objects_.context(), objects_.element(kids, index)),
                           next.depth + 1, inherited});
    }
}

bool page_tree_walk::is_branch(pdf_obj* node, pdf_obj* kids) const {
    pdf_obj* type = objects_.get(node, PDF_NAME(Type));
    // An explicit /Type decides alone: /Pages makes a branch, any other value a page even when it
    // has /Kids.
    if (type != nullptr) {
        return objects_.is_name(type, PDF_NAME(Pages));
    }
    return kids != nullptr && objects_.get(node, PDF_NAME(MediaBox)) == nullptr;
}

std::size_t page_tree_walk::inherit(pdf_obj* branch, std::size_t from_above) {
    // Starts from a copy of what lies above, so a branch that sets only /Rotate still passes on an
    // ancestor's /MediaBox.
    inherited_attributes own = inherited_[from_above];
    bool has_own = false;
    const auto take = [&](kept_object& attribute, pdf_obj* key) {
        if (pdf_obj* value = objects_.get(branch, key)) {
            attribute = kept_object(objects_.context(), value);
            has_own = true;
        }
    };
    take(own.resources, PDF_NAME(Resources));
    take(own.media_box, PDF_NAME(MediaBox));
    take(own.crop_box, PDF_NAME(CropBox));
    take(own.rotate, PDF_NAME(Rotate));
    // A branch without any of the four keys shares its parent's index, so no element or budget is
    // spent; e.g. a root with /MediaBox gets index 1, a child branch with only /Rotate gets 2, and
    // a plain child branch keeps 1.
    if (!has_own) {
        return from_above;
    }
    if (!budget_.take(sizeof(inherited_attributes))) {
        throw over_budget(std::string(objects_.place().file), budget_);
    }
    // Elements are only appended, so the indices that entries hold stay valid.
    inherited_.push_back(std::move(own));
    return inherited_.size() - 1;
}

std::vector<std::optional<int>> flatten_page_tree(const pdf_objects& objects, fz_document* document,
                                                  const std::vector<page_tree_entry>& entries,
                                                  const page_tree_walk& walk,
                                                  reading_clock& clock) {
    std::vector<std::optional<int>> page_numbers;
    fz_context* context = objects.context();
    ::pdf_document* pdf = objects.pdf_of(document);
    pdf_obj* catalog = objects.get(objects.trailer(document), PDF_NAME(Root));
    // Without a PDF side or a catalog nothing is changed and the result is empty, even when
    // entries were found.
    if (pdf == nullptr || catalog == nullptr) {
        return page_numbers;
    }
    const failure_place& place = objects.place();
    const kept_object branch = kept_object::adopt(
        context, call_mupdf(context, place, [&] { return pdf_new_dict(context, pdf, 3); }));
    const kept_object kids = kept_object::adopt(
        context, call_mupdf(context, place, [&] { return pdf_new_array(context, pdf, 8); }));
    pdf_obj* branch_object = branch.get();
    // The branch is added as an indirect object so that each page can name it as /Parent by
    // reference.
    const kept_object branch_reference = kept_object::adopt(
        context,
        call_mupdf(context, place, [&] { return pdf_add_object(context, pdf, branch_object); }));
    int pages = 0;
    for (const page_tree_entry& entry : entries) {
        clock.check();
        // An entry with a problem keeps its slot without a page number and stays out of the new
        // tree; e.g. page, problem, page give 0, nullopt, 1 and /Count 2.
        if (!entry.problem.empty()) {
            page_numbers.emplace_back();
            continue;
        }
        pdf_obj* page = entry.page.get();
        // Only what a page draws is read, and the form from its field tree:
        // without its annotations, MuPDF loads no links (whose named
        // destinations it would look up in a name tree as deep as that
        // nests) and no widgets.
        objects.remove(page, PDF_NAME(Annots));
        const inherited_attributes& inherited = walk.inherited(entry.inherited);
        // An inherited attribute is written only where the page has none of its own, so the page's
        // own keys win.
        const auto give = [&](const kept_object& attribute, pdf_obj* key) {
            if (attribute.get() != nullptr && objects.get(page, key) == nullptr) {
                objects.put(page, key, attribute.get());
            }
        };
        give(inherited.resources, PDF_NAME(Resources));
        give(inherited.media_box, PDF_NAME(MediaBox));
        give(inherited.crop_box, PDF_NAME(CropBox));
        give(inherited.rotate, PDF_NAME(Rotate));
        objects.put(page, PDF_NAME(Parent), branch_reference.get());
        pdf_obj* kids_array = kids.get();
        call_mupdf(context, place, [&] { pdf_array_push(context, kids_array, page); });
        page_numbers.emplace_back(pages++);
    }
    const int count = pages;
    call_mupdf(context, place,
               [&] { pdf_dict_put(context, branch_object, PDF_NAME(Type), PDF_NAME(Pages)); });
    objects.put(branch_object, PDF_NAME(Kids), kids.get());
    call_mupdf(context, place,
               [&] { pdf_dict_put_int(context, branch_object, PDF_NAME(Count), count); });
    // The catalog is pointed at the new branch only after /Type, /Kids and /Count are set, so it
    // never names an unfinished branch.
    objects.put(catalog, PDF_NAME(Pages), branch_reference.get());
    return page_numbers;
}

}  // namespace sorvanta::pdf_reading
