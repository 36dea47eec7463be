/*
 * Builds the checklist from the optional sections of a mapping file. load_request_items resolves
 * the file, loads it and passes it to build_request_items, which walks the sections in file order.
 * A section whose "required" is missing or null is an error, and a section with a true "required"
 * is skipped. Each other section is collected with a pointer to its "order". check_orders then
 * validates those orders, and a stable sort by them gives the final list.
 */
#include "organizer_foundations/mapping/request_items.hpp"

#include <algorithm>

#include "base/file_error.hpp"
#include "base/text_utilities.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"

namespace sorvanta {
std::string missing_required_text(std::string_view section_key) {
    return "Required value for key '" + std::string(section_key) +
           "' does not exist in the mapping. Please make sure it is added correctly to the json "
           "mappings files.";
}

namespace {

// A label that is missing or not a text yields an empty text rather than an error, so the list
// value reads "Wages | ".
std::string label_of(const mapping_document& section, std::string_view label_key) {
    const auto found = section.find(std::string(label_key));
    if (found == section.end() || !found->is_string()) {
        return {};
    }
    return found->get<std::string>();
}

// Numbers (truth values among them) compare with numbers, texts with texts.
enum class order_kind { number, text, other };

order_kind kind_of(const mapping_document& order) {
    if (order.is_number() || order.is_boolean()) {
        return order_kind::number;
    }
    if (order.is_string()) {
        return order_kind::text;
    }
    return order_kind::other;
}

// Truth values map to 1.0 and 0.0, and integers are widened to double, so orders true and 0.5 sort
// as 1.0 after 0.5.
double number_of(const mapping_document& order) {
    return order.is_boolean() ? (order.get<bool>() ? 1.0 : 0.0) : order.get<double>();
}

struct ordered_item {
    request_item item;
    std::string section_key;
    const mapping_document* order;  // null when the section has none
};

// Runs after every section has been visited, as the sort is the step that
// needs "order": a missing "required" further down is reported first.
void check_orders(const std::vector<ordered_item>& items, std::string_view mapping_name) {
    for (const auto& entry : items) {
        if (entry.order == nullptr) {
            throw mapping_error(
                std::string(mapping_name),
                "the optional section \"" + entry.section_key + "\" has no \"order\"");
        }
    }
    // A lone item's order is never compared, so any kind of order passes here.
    if (items.size() < 2) {
        return;
    }
    // Every kind is checked against the first one, so all orders share a kind; order_less depends
    // on that, as it inspects only the left side.
    const order_kind first_kind = kind_of(*items.front().order);
    for (const auto& entry : items) {
        const order_kind kind = kind_of(*entry.order);
        if (kind == order_kind::other || kind != first_kind) {
            throw mapping_error(std::string(mapping_name),
                                "the \"order\" values of \"" + items.front().item.list_value +
                                    "\" and \"" + entry.item.list_value +
                                    "\" cannot be compared with one another");
        }
    }
}

// Requires both sides to have passed check_orders, since only the left side's kind picks the
// comparison.
bool order_less(const mapping_document& left, const mapping_document& right) {
    if (kind_of(left) == order_kind::text) {
        return left.get_ref<const std::string&>() < right.get_ref<const std::string&>();
    }
    return number_of(left) < number_of(right);
}

}  // namespace

std::vector<request_item> build_request_items(const mapping_document& mapping,
                                              std::string_view label_key,
                                              std::string_view mapping_name) {
    std::vector<ordered_item> items;
    for (const auto& [section_key, section] : mapping.items()) {
        const bool has_required = section.is_object() && section.contains("required") &&
                                  !section.at("required").is_null();
        if (!has_required) {
            throw mapping_error(std::string(mapping_name), missing_required_text(section_key));
        }
        const auto& required = section.at("required");
        if (is_truthy(required)) {
            continue;
        }
        // The id is the count of optional sections collected so far. With sections A (required
        // true), B (false) and C (false), B gets id 0 and C gets id 1.
        request_item item{static_cast<long long>(items.size()),
                          section_key + " | " + label_of(section, label_key), required};
        // The pointer refers into mapping, which outlives items because items never leaves this
        // call.
        const auto order = section.find("order");
        items.push_back({std::move(item), section_key, order == section.end() ? nullptr : &*order});
    }
    check_orders(items, mapping_name);
    // A stable sort keeps sections with equal orders in file order, for example two sections that
    // both have order 1.
    std::stable_sort(items.begin(), items.end(), [](const ordered_item& a, const ordered_item& b) {
        return order_less(*a.order, *b.order);
    });
    std::vector<request_item> result;
    for (auto& entry : items) {
        result.push_back(std::move(entry.item));
    }
    return result;
}

std::vector<request_item> load_request_items(std::string_view mapping_file_name,
                                             std::string_view label_key) {
    // Resolved once, so that the checklist's errors name the file it read.
    const auto location = mapping_file_in_use(mapping_file_name);
    const auto mapping = load_mapping_file_at(location.path);
    // The generic form gives forward slashes, and its UTF-8 bytes are copied unchanged into the
    // name used in errors.
    const std::u8string shown_path = location.path.generic_u8string();
    return build_request_items(mapping, label_key,
                               std::string(shown_path.begin(), shown_path.end()));
}

}  // namespace sorvanta
