/*
 * Implements form_reader, which walks a PDF's AcroForm field tree with an explicit stack of
 * pending kids and collects the terminal fields into a form_field_map. Each visited field gets a
 * name_node holding its partial name, its nearest named ancestors and the length of its full name.
 * A qualified name is built only for a terminal field. Every allocation is charged to the memory
 * budget before it is made, with over_budget thrown when that budget runs out, and the reading
 * clock is checked in every loop.
 */
#include "organizer_foundations/pdf/mupdf/pdf_form_fields.hpp"

#include <charconv>
#include <set>
#include <utility>

namespace sorvanta::pdf_reading {

form_field_map form_reader::read(fz_document* document) {
    form_field_map fields;
    pdf_obj* trailer = objects_.trailer(document);
    // A document without a trailer yields an empty map.
    if (trailer == nullptr) {
        return fields;
    }
    pdf_obj* root = objects_.get(trailer, PDF_NAME(Root));
    pdf_obj* top_fields = objects_.get(objects_.get(root, PDF_NAME(AcroForm)), PDF_NAME(Fields));
    std::vector<pending_field> pending;
    // Top-level fields start at depth 1 with no parent node.
    push_children(top_fields, no_parent, 1, pending);
    std::set<int> visited;
    while (!pending.empty()) {
        clock_.check();
        // Kids are pushed last to first, so popping from the back handles them in document order.
        const pending_field next = std::move(pending.back());
        pending.pop_back();
        // A subtree past deepest_tree_level is skipped and only flagged, not treated as an error.
        if (next.depth > deepest_tree_level) {
            too_deep_ = true;
            continue;
        }
        pdf_obj* field = next.field.get();
        // A field object reached twice, through sharing or a cycle, is handled only the first
        // time.
        if (!objects_.first_visit(field, visited)) {
            continue;
        }
        const std::size_t node = add_name_node(next.parent, partial_name(field));
        pdf_obj* kids = objects_.get(field, PDF_NAME(Kids));
        // A field whose kids are all widgets is terminal and becomes a form field.
        if (has_child_fields(kids)) {
            push_children(kids, node, next.depth + 1, pending);
        } else {
            add_field(fields, field, node);
        }
    }
    return fields;
}

void form_reader::take_from_budget(std::size_t bytes) const {
    if (!budget_.take(bytes)) {
        throw over_budget(std::string(objects_.place().file), budget_);
    }
}

std::size_t form_reader::add_name_node(std::size_t parent, std::string partial) {
    // Charged before the node is stored, so an over-budget tree throws before it grows.
    take_from_budget(sizeof(name_node) + partial.size());
    const std::size_t node = names_.size();
    const std::size_t named_above = parent == no_parent ? no_parent : names_[parent].named;
    const std::size_t length_above = parent == no_parent ? 0 : names_[parent].name_length;
    if (partial.empty()) {
        // An unnamed node passes its parent's nearest named field and name length straight
        // through, so it adds nothing to the name.
        names_.push_back({{}, named_above, no_parent, length_above});
    } else {
        // The length counts a "." only when a named field lies above; e.g. parent "a" (length 1)
        // and partial "b" give 1 + 1 + 1 = 3 for "a.b".
        const std::size_t length = length_above + (length_above > 0 ? 1 : 0) + partial.size();
        names_.push_back({std::move(partial), node, named_above, length});
    }
    return node;
}

void form_reader::add_field(form_field_map& fields, pdf_obj* field, std::size_t node) {
    // The name's size is charged before qualified_name builds it, and the value texts are charged
    // once they are known.
    take_from_budget(sizeof(form_field) + names_[node].name_length);
    form_field read{qualified_name(node), value_text(objects_.get(field, PDF_NAME(V))),
                    value_text(objects_.get(field, PDF_NAME(DV)))};
    take_from_budget((read.value ? read.value->size() : 0) +
                     (read.default_value ? read.default_value->size() : 0));
    fields.add(std::move(read));
}

std::string form_reader::qualified_name(std::size_t node) const {
    // Starts as all dots and writes partials from the end. For "a.b", "..." becomes "..b", then
    // "a.b". A node with no named field above has length 0 and gives "".
    std::string name(names_[node].name_length, '.');
    std::size_t end = name.size();
    for (std::size_t at = names_[node].named; at != no_parent; at = names_[at].named_above) {
        const std::string& partial = names_[at].partial;
        end -= partial.size();
        name.replace(end, partial.size(), partial);
        // Steps back over the dot separator; at 0 it stays 0 once the first partial is written.
        end = end > 0 ? end - 1 : 0;
    }
    return name;
}

bool form_reader::is_field(pdf_obj* kid) const {
    return objects_.get(kid, PDF_NAME(T)) != nullptr ||
           objects_.get(kid, PDF_NAME(Kids)) != nullptr;
}

bool form_reader::has_child_fields(pdf_obj* kids) const {
    const int count = objects_.length(kids);
    for (int index = 0; index < count; ++index) {
        clock_.check();
        if (is_field(objects_.element(kids, index))) {
            return true;
        }
    }
    return false;
}

void form_reader::push_children(pdf_obj* kids, std::size_t parent, int depth,
                                std::vector<pending_field>& pending) const {
    // Pushed in reverse so that read pops the first kid first.
    for (int index = objects_.length(kids) - 1; index >= 0; --index) {
        clock_.check();
        pdf_obj* kid = objects_.element(kids, index);
        // Non-dictionary kids and widget-only kids are not pushed.
        if (objects_.is(kid, pdf_is_dict) && is_field(kid)) {
            pending.push_back({kept_object(objects_.context(), kid), parent, depth});
        }
    }
}

std::string form_reader::partial_name(pdf_obj* field) const {
    pdf_obj* partial = objects_.get(field, PDF_NAME(T));
    // A missing or non-string partial name gives "", which makes the field unnamed in qualified
    // names.
    return objects_.is(partial, pdf_is_string) ? objects_.text_of(partial) : std::string();
}

std::optional<std::string> form_reader::value_text(pdf_obj* value) const {
    if (objects_.is(value, pdf_is_array)) {
        return joined_elements(value);
    }
    return single_value_text(value);
}

std::optional<std::string> form_reader::single_value_text(pdf_obj* value) const {
    // An absent or null value gives nullopt, which is distinct from an empty text.
    if (value == nullptr || objects_.is(value, pdf_is_null)) {
        return std::nullopt;
    }
    if (objects_.is(value, pdf_is_string)) {
        return objects_.text_of(value);
    }
    if (objects_.is(value, pdf_is_name)) {
        return objects_.name_of(value);
    }
    if (objects_.is(value, pdf_is_int)) {
        return std::to_string(objects_.integer_of(value));
    }
    if (objects_.is(value, pdf_is_real)) {
        return decimal(objects_.real_of(value));
    }
    if (objects_.is(value, pdf_is_bool)) {
        return objects_.is(value, pdf_to_bool) ? "true" : "false";
    }
    return std::nullopt;
}

std::string form_reader::joined_elements(pdf_obj* array) const {
    std::string joined;
    const int count = objects_.length(array);
    for (int index = 0; index < count; ++index) {
        clock_.check();
        // Elements with no text, such as nested arrays or dictionaries, are skipped without adding
        // a separator.
        if (const auto text = single_value_text(objects_.element(array, index))) {
            // The + 2 pays for the ", " separator, even for the first element, which gets none.
            take_from_budget(text->size() + 2);
            joined += joined.empty() ? *text : ", " + *text;
        }
    }
    return joined;
}

std::string form_reader::decimal(float value) {
    char digits[32];
    // std::to_chars writes the shortest text that reads back to the same float, e.g. 0.5f gives
    // "0.5"; 32 characters are more than any float needs.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace sorvanta::pdf_reading
