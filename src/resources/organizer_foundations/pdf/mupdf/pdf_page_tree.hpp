// The page tree of a PDF, walked by the PDF layer itself (see
// pdf_document.hpp, "Pages"): its entries in page order, and the flat tree
// that MuPDF is then given. Internal to the foundations.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "organizer_foundations/pdf/mupdf/pdf_mupdf_calls.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_reading_budget.hpp"

namespace sorvanta::pdf_reading {

// The attributes a page takes from the branches above it when it has none of
// its own.
struct inherited_attributes {
    kept_object resources;
    kept_object media_box;
    kept_object crop_box;
    kept_object rotate;
};

// One entry of the page tree, in page order: a page, as its parent's /Kids
// holds it, or the reason the entry is no page.
struct page_tree_entry {
    kept_object page;
    std::size_t inherited = 0;  // index of what it inherits in the walk's list
    std::string problem;        // empty for a page
};

// Walks a document's page tree once, in page order, as MuPDF reads it: a
// node of type /Pages (or, without a type, one with kids and no media box)
// is a branch, anything else a page. Every object is visited once and the
// depth is bounded, so a cyclic or bottomless tree ends, and no number the
// file states (such as /Count) is used. Each entry keeps its place: one that
// is no page, or cannot be read, becomes an entry with its problem. What
// the entries hold is taken from the budget as they are found.
class page_tree_walk {
public:
    page_tree_walk(const pdf_objects& objects, memory_budget& budget, reading_clock& clock)
        : objects_(objects), budget_(budget), clock_(clock) {
        inherited_.emplace_back();  // nothing inherited
    }

    std::vector<page_tree_entry> entries(fz_document* document);
    const inherited_attributes& inherited(std::size_t index) const { return inherited_[index]; }

private:
    struct pending_node {
        kept_object node;
        int depth = 0;
        std::size_t inherited = 0;
    };

    void take_from_budget(const page_tree_entry& entry);

    // What MuPDF said, after the step that the error names.
    std::string mupdf_message_of(const pdf_error& failure) const;

    void visit(const pending_node& next, std::vector<pending_node>& pending,
               std::vector<page_tree_entry>& found);
    bool is_branch(pdf_obj* node, pdf_obj* kids) const;

    // The attributes below a branch: its own, else those above it.
    std::size_t inherit(pdf_obj* branch, std::size_t from_above);

    const pdf_objects& objects_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::set<int> visited_;
    std::vector<inherited_attributes> inherited_;
    // The entries found so far that were taken from the budget.
    std::size_t counted_ = 0;
};

// Replaces the document's page tree by one branch that holds the pages the
// walk found, in order, each with what it inherited: MuPDF then finds page n
// as the tree's n-th kid, in one step, whatever the file's tree was like.
// Returns each entry's index among those pages (nullopt for one that is no
// page).
std::vector<std::optional<int>> flatten_page_tree(const pdf_objects& objects, fz_document* document,
                                                  const std::vector<page_tree_entry>& entries,
                                                  const page_tree_walk& walk, reading_clock& clock);

}  // namespace sorvanta::pdf_reading
