// How deep the resources of a PDF's pages nest, measured before MuPDF walks
// them (see pdf_document.hpp, "Depth"). Internal to the PDF layer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "organizer_foundations/pdf/mupdf/pdf_mupdf_calls.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_reading_budget.hpp"

namespace sorvanta::pdf_reading {

// The most levels that a page's resources may nest: a form or a pattern
// with resources of its own is a level below the resources that name it.
// MuPDF walks them recursively when it loads a page (and draws them so);
// producers nest a few levels, and MuPDF draws no more than some dozens.
inline constexpr std::size_t deepest_resource_level = 256;

// Measures how deep the resources of a document's pages nest, as MuPDF
// walks them when it loads a page: the patterns and then the forms of a
// page's resources, and so on down the resources of each. Without
// recursion, and each object measured once per document; a cycle ends where
// it closes, as it ends MuPDF's walk.
class resource_nesting {
public:
    resource_nesting(const std::string& path, memory_budget& budget, reading_clock& clock)
        : path_(path), budget_(budget), clock_(clock) {}

    // Whether the resources of `page` nest deeper than
    // deepest_resource_level. Throws pdf_error for a broken object.
    bool too_deep(const pdf_objects& objects, pdf_obj* page);

private:
    // An object whose resources are being measured: a page, a form or a
    // pattern.
    struct level {
        std::optional<int> number;
        std::vector<kept_object> below;  // the patterns and forms of its resources
        std::size_t next = 0;
        int deepest_below = 0;
    };

    level opened(const pdf_objects& objects, pdf_obj* holder);

    // The measured depth of an object; 0 when it is not measured.
    int depth_of(std::optional<int> number) const;

    void close(const level& measured, int depth);
    void close_all(const std::vector<level>& open);

    const std::string& path_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::map<int, int> depth_by_number_;
    std::set<int> walking_;
};

}  // namespace sorvanta::pdf_reading
