// What the readers tell a mapping fit recorder: kept only by the recorder
// they are handed, page by page, with a field found when any of its reads on
// the page found a value.
#include "organizer_foundations/mapping_fit_recorder.hpp"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

TEST(mapping_fit_recorder, keeps_each_page_with_the_fields_read_on_it) {
    mapping_fit_recorder recorder;
    mapping_fit::note_page(&recorder, "3A", std::string("Wages"));
    mapping_fit::note_field_read(&recorder, 2, false);
    // A second read of the field on the page, as a retry further right.
    mapping_fit::note_field_read(&recorder, 2, true);
    mapping_fit::note_field_read(&recorder, 4, false);
    mapping_fit::note_field_read(&recorder, 4, false);
    mapping_fit::note_page(&recorder, "7B", std::nullopt);
    const std::vector<fitted_page> pages = recorder.take_pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].form_id_text, "3A");
    EXPECT_EQ(pages[0].section_key, std::optional<std::string>("Wages"));
    EXPECT_EQ(pages[0].fields_found, (std::map<std::size_t, bool>{{2, true}, {4, false}}));
    EXPECT_EQ(pages[1].form_id_text, "7B");
    EXPECT_EQ(pages[1].section_key, std::nullopt);
    EXPECT_TRUE(pages[1].fields_found.empty());
    EXPECT_TRUE(recorder.take_pages().empty());
}

TEST(mapping_fit_recorder, keeps_no_read_made_outside_a_page) {
    mapping_fit_recorder recorder;
    // A reader reading its client's name while it is constructed.
    mapping_fit::note_field_read(&recorder, 1, true);
    mapping_fit::note_page(&recorder, "1", std::string("Client"));
    recorder.take_pages();
    // The next organizer's construction reads again: the page taken is closed.
    mapping_fit::note_field_read(&recorder, 1, true);
    EXPECT_TRUE(recorder.take_pages().empty());
    mapping_fit::note_page(&recorder, "1", std::string("Client"));
    const std::vector<fitted_page> pages = recorder.take_pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].fields_found.empty());
}

TEST(mapping_fit_recorder, hears_only_what_is_told_to_it) {
    // Without a recorder, telling does nothing.
    mapping_fit::note_page(nullptr, "3A", std::string("Wages"));
    mapping_fit::note_field_read(nullptr, 1, true);
    mapping_fit_recorder one;
    mapping_fit_recorder other;
    mapping_fit::note_page(&one, "5A", std::nullopt);
    mapping_fit::note_page(&other, "9", std::nullopt);
    mapping_fit::note_field_read(&other, 1, true);
    const std::vector<fitted_page> pages_of_one = one.take_pages();
    ASSERT_EQ(pages_of_one.size(), 1u);
    EXPECT_EQ(pages_of_one[0].form_id_text, "5A");
    EXPECT_TRUE(pages_of_one[0].fields_found.empty());
    EXPECT_EQ(other.take_pages().size(), 1u);
}

}  // namespace
}  // namespace sorvanta
