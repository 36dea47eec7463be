// The form field map: names kept in document order, exact lookups, and the
// prefix query the UltraTax reader matches field names with.
#include <gtest/gtest.h>

#include "organizer_foundations/pdf/page_text.hpp"

namespace sorvanta {
namespace {

std::vector<std::string> names_of(const std::vector<const form_field*>& fields) {
    std::vector<std::string> names;
    for (const form_field* field : fields) {
        names.push_back(field->name);
    }
    return names;
}

TEST(form_field_map, lists_fields_beginning_with_a_prefix_in_name_order) {
    form_field_map fields;
    for (const char* name :
         {"CSIEORG2023_381_1_1_12_0", "CSIEORG2023_381_1_1_3", "CSIEORG2023_381_1_1_12",
          "CSIEORG2023_381_1_1_123", "Other", "CSIEORG2023_381_1_1_1"}) {
        fields.add({name, std::nullopt, std::string(name) + " value"});
    }
    const std::string n = "CSIEORG2023_381_1_1_12";
    EXPECT_EQ(names_of(fields.fields_with_prefix(n)),
              (std::vector<std::string>{n, n + "3", n + "_0"}));
    EXPECT_EQ(names_of(fields.fields_with_prefix(n + "_")), std::vector<std::string>{n + "_0"});
    EXPECT_TRUE(fields.fields_with_prefix("CSIEORG2024").empty());
    EXPECT_TRUE(fields.fields_with_prefix("Zzz").empty());
    EXPECT_EQ(fields.fields_with_prefix("").size(), fields.size());
    EXPECT_EQ(fields.fields_with_prefix(n).front()->default_value, n + " value");
    // Iteration keeps the document's order.
    EXPECT_EQ(fields.begin()->name, "CSIEORG2023_381_1_1_12_0");
}

TEST(form_field_map, answers_prefix_queries_after_later_additions) {
    form_field_map fields;
    fields.add({"B_1", std::nullopt, "b"});
    EXPECT_EQ(names_of(fields.fields_with_prefix("A")), std::vector<std::string>{});
    fields.add({"A_1", std::nullopt, "a"});
    fields.add({"A_2", std::nullopt, "c"});
    EXPECT_EQ(names_of(fields.fields_with_prefix("A")), (std::vector<std::string>{"A_1", "A_2"}));
    // A field added again replaces its values and keeps its place.
    fields.add({"A_1", "typed", "d"});
    const auto found = fields.fields_with_prefix("A_1");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->value, "typed");
    EXPECT_EQ(found.front()->default_value, "d");
    EXPECT_EQ(fields.size(), 3u);
}

}  // namespace
}  // namespace sorvanta
