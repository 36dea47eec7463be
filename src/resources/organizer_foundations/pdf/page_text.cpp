/*
 * form_field_map keeps fields in a vector in the order they were added. A hash map from name to
 * index handles exact lookups and spots duplicates. A third index, sorted by name, serves prefix
 * queries: it is built lazily by the first such query and thrown away by every add.
 */
#include "organizer_foundations/pdf/page_text.hpp"

#include <algorithm>
#include <numeric>

namespace sorvanta {

void form_field_map::add(form_field field) {
    // Emptying the sorted index makes its size differ from the field count whenever fields exist,
    // and that difference is what triggers the rebuild.
    indices_by_name_.clear();
    const auto [place, inserted] = index_by_name_.try_emplace(field.name, fields_.size());
    if (inserted) {
        fields_.push_back(std::move(field));
        return;
    }
    // A duplicate name keeps its original position and name, and only its two values are replaced.
    form_field& existing = fields_[place->second];
    existing.value = std::move(field.value);
    existing.default_value = std::move(field.default_value);
}

const form_field* form_field_map::find(std::string_view name) const {
    const auto place = index_by_name_.find(std::string(name));
    return place == index_by_name_.end() ? nullptr : &fields_[place->second];
}

std::vector<const form_field*> form_field_map::fields_with_prefix(std::string_view prefix) const {
    if (indices_by_name_.size() != fields_.size()) {
        indices_by_name_.resize(fields_.size());
        std::iota(indices_by_name_.begin(), indices_by_name_.end(), std::size_t{0});
        // Names are unique, so an unstable sort still yields one defined order.
        std::sort(indices_by_name_.begin(), indices_by_name_.end(),
                  [this](std::size_t left, std::size_t right) {
                      return fields_[left].name < fields_[right].name;
                  });
    }
    // Names that begin with the prefix follow one another in name order,
    // starting at the first name not below it.
    auto place = std::lower_bound(indices_by_name_.begin(), indices_by_name_.end(), prefix,
                                  [this](std::size_t index, std::string_view wanted) {
                                      return std::string_view(fields_[index].name) < wanted;
                                  });
    std::vector<const form_field*> found;
    // Example: with names "a", "b.x", "b.y" and "c" and the prefix "b.", the search lands on "b.x"
    // and the loop collects "b.x" and "b.y", stopping at "c".
    for (; place != indices_by_name_.end() &&
           std::string_view(fields_[*place].name).starts_with(prefix);
         ++place) {
        found.push_back(&fields_[*place]);
    }
    return found;
}

}  // namespace sorvanta
