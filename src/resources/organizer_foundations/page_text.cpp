/*
 * Keeps form fields in the order first added, with a name index; a later field of the same name
 * keeps the first one's place and name but replaces its value and default value.
 */
#include "page_text.hpp"

namespace sorvanta {

void form_field_map::add(form_field field) {
    const auto [place, inserted] = index_by_name_.try_emplace(field.name, fields_.size());
    if (inserted) {
        fields_.push_back(std::move(field));
        return;
    }
    form_field& existing = fields_[place->second];
    existing.value = std::move(field.value);
    existing.default_value = std::move(field.default_value);
}

const form_field* form_field_map::find(std::string_view name) const {
    const auto place = index_by_name_.find(std::string(name));
    return place == index_by_name_.end() ? nullptr : &fields_[place->second];
}

}  // namespace sorvanta
