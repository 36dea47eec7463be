/*
 * Measures how deeply a page's resources nest, without recursion. It keeps an explicit stack of
 * `level`s, and each one lists the dictionaries under its Resources' Pattern and XObject entries.
 * Measured depths are remembered by object number in `depth_by_number_`, which lives as long as
 * the object, so a shared form is measured only once across pages. `walking_` holds the numbers on
 * the current chain, so a reference back into that chain is skipped rather than followed. The walk
 * stops early with `true` once opening another level would exceed deepest_resource_level.
 */
#include "organizer_foundations/pdf/mupdf/pdf_resource_nesting.hpp"

#include <algorithm>
#include <utility>

namespace sorvanta::pdf_reading {

bool resource_nesting::too_deep(const pdf_objects& objects, pdf_obj* page) {
    std::vector<level> open;  // the chain being walked, from the page down
    open.push_back(opened(objects, page));
    while (true) {
        // Consulted on every step of the walk, not only once per page, so that one page with a
        // huge resource graph is still subject to the reading clock.
        clock_.check();
        level& current = open.back();
        if (current.next < current.below.size()) {
            pdf_obj* below = current.below[current.next++].get();
            const std::optional<int> number = objects.number_of(below);
            // Each recorded depth is at least 1, so a non-zero result means the object was already
            // measured and is reused without being walked again.
            if (const int measured = depth_of(number)) {
                current.deepest_below = std::max(current.deepest_below, measured);
            } else if (!number || !walking_.contains(*number)) {
                // With the page at level 1, a full stack of 256 open levels means the next one
                // would be level 257.
                if (open.size() == deepest_resource_level) {
                    close_all(open);
                    return true;
                }
                open.push_back(opened(objects, below));
            }
            continue;
        }
        // A holder with no patterns or forms below it has depth 1, and its parent then gets at
        // least 2.
        const int depth = current.deepest_below + 1;
        // Only numbered objects get their depth recorded; direct dictionaries are measured again
        // wherever they appear.
        close(current, depth);
        open.pop_back();
        if (open.empty()) {
            return false;
        }
        open.back().deepest_below = std::max(open.back().deepest_below, depth);
    }
}

resource_nesting::level resource_nesting::opened(const pdf_objects& objects, pdf_obj* holder) {
    // `next` and `deepest_below` start at 0, so the walk begins with the first entry below.
    level opened{objects.number_of(holder), {}, 0, 0};
    if (opened.number) {
        walking_.insert(*opened.number);
    }
    pdf_obj* resources = objects.get(holder, PDF_NAME(Resources));
    for (pdf_obj* kind : {PDF_NAME(Pattern), PDF_NAME(XObject)}) {
        pdf_obj* named = objects.get(resources, kind);
        const int count = objects.entry_count(named);
        for (int index = 0; index < count; ++index) {
            clock_.check();
            pdf_obj* value = objects.entry_value(named, index);
            // Only dictionary values can hold resources of their own, so other entry values are
            // not walked.
            if (objects.is(value, pdf_is_dict)) {
                opened.below.emplace_back(objects.context(), value);
            }
        }
    }
    return opened;
}

int resource_nesting::depth_of(std::optional<int> number) const {
    if (!number) {
        return 0;
    }
    const auto measured = depth_by_number_.find(*number);
    return measured == depth_by_number_.end() ? 0 : measured->second;
}

void resource_nesting::close(const level& measured, int depth) {
    if (!measured.number) {
        return;
    }
    walking_.erase(*measured.number);
    // Each recorded depth is charged against the document's memory budget as an approximate map
    // node, and a refusal ends the reading with over_budget.
    if (!budget_.take(sizeof(std::pair<const int, int>) + 4 * sizeof(void*))) {
        throw over_budget(path_, budget_);
    }
    depth_by_number_.emplace(*measured.number, depth);
}

// After an early stop, this empties `walking_` of the abandoned chain so that later pages do not
// take its objects for cycles. Their depths stay unrecorded.
void resource_nesting::close_all(const std::vector<level>& open) {
    for (const level& each : open) {
        if (each.number) {
            walking_.erase(*each.number);
        }
    }
}

}  // namespace sorvanta::pdf_reading
