// The form fields of a PDF, read from its AcroForm field tree (see
// pdf_document.hpp). Internal to the foundations.
#pragma once

#include <mupdf/fitz.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "organizer_foundations/pdf/mupdf/pdf_mupdf_calls.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_reading_budget.hpp"
#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta::pdf_reading {

// Reads the terminal fields of the AcroForm field tree, depth first in the
// document's order. Every object is visited once and the depth is bounded,
// so a cyclic or bottomless tree ends; each field's partial name is read
// once and a full name is built only for a terminal field, from the named
// fields above it alone (the unnamed ones between are passed over in one
// step), so the work grows with the tree and the names, not with the depth
// times the fields. What the fields hold is taken from the budget before it
// is built, and the clock is looked at for every field.
class form_reader {
public:
    form_reader(fz_context* context, const std::string& path, memory_budget& budget,
                reading_clock& clock)
        : objects_(context, path, "its form fields cannot be read"),
          budget_(budget),
          clock_(clock) {}

    form_field_map read(fz_document* document);

    // Whether a part of the tree was left out for nesting too deep.
    bool left_out_deep_fields() const { return too_deep_; }

private:
    static constexpr std::size_t no_parent = std::numeric_limits<std::size_t>::max();

    struct name_node {
        std::string partial;
        // The nearest named field at or above this one, and the nearest
        // above that one (no_parent for none).
        std::size_t named;
        std::size_t named_above;
        // The length of this field's full name.
        std::size_t name_length;
    };

    struct pending_field {
        kept_object field;
        std::size_t parent;
        int depth;
    };

    void take_from_budget(std::size_t bytes) const;
    std::size_t add_name_node(std::size_t parent, std::string partial);
    void add_field(form_field_map& fields, pdf_obj* field, std::size_t node);

    // The partial names from the root down, the empty ones left out, joined
    // by ".": built from the end, one named field at a time.
    std::string qualified_name(std::size_t node) const;

    // A kid is a field when it has a partial name or kids of its own; the
    // other kids are the widgets of their parent.
    bool is_field(pdf_obj* kid) const;

    bool has_child_fields(pdf_obj* kids) const;
    void push_children(pdf_obj* kids, std::size_t parent, int depth,
                       std::vector<pending_field>& pending) const;
    std::string partial_name(pdf_obj* field) const;

    // A value as text: strings decoded to UTF-8, names as their text, numbers
    // in decimal, an array (the choices of a list) as its elements joined by
    // ", ". Absent for nothing and for values that have no text
    // (dictionaries, streams, arrays within the array).
    std::optional<std::string> value_text(pdf_obj* value) const;

    std::optional<std::string> single_value_text(pdf_obj* value) const;

    // Each element's text is taken from the budget as it is joined.
    std::string joined_elements(pdf_obj* array) const;

    static std::string decimal(float value);

    pdf_objects objects_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::vector<name_node> names_;
    bool too_deep_ = false;
};

}  // namespace sorvanta::pdf_reading
