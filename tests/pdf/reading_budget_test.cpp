// A small file cannot take minutes or gigabytes to read: each document has a
// memory budget and each page a time budget, and a reading that a run no
// longer needs stops at once.
#include <gtest/gtest.h>

#include <thread>

#include "base/platform.hpp"
#include "hostile_pdf.hpp"
#include "organizer_foundations/pdf/document_read_ahead.hpp"
#include "organizer_foundations/pdf/pdf_document.hpp"
#include "support/captured_log.hpp"
#include "support/damaged_pdf.hpp"
#include "support/temporary_directory.hpp"

namespace sorvanta::testing {
namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;

std::string failure_of(const std::string& path, const reading_limits& limits) {
    try {
        const pdf_document document(path, limits);
    } catch (const pdf_error& failure) {
        return failure.what();
    }
    return "";
}

TEST(reading_budget, names_sizes_and_seconds_as_a_practice_reads_them) {
    EXPECT_EQ(memory_size_text(512 * mebibyte), "512 MiB");
    EXPECT_EQ(memory_size_text(3 * mebibyte / 2), "1.5 MiB");
    EXPECT_EQ(memory_size_text(std::size_t{2} << 30), "2 GiB");
    EXPECT_EQ(memory_size_text(700 * 1024), "700 KiB");
    EXPECT_EQ(memory_size_text(100), "100 bytes");
    EXPECT_EQ(seconds_text(std::chrono::seconds(20)), "20 s");
    EXPECT_EQ(seconds_text(std::chrono::milliseconds(500)), "0.5 s");
}

// Files of a few hundred kilobytes that need far more memory: a content
// stream that extracts to millions of characters, and form fields that all
// hold one large text.
TEST(reading_budget, a_document_that_needs_more_memory_fails_naming_the_budget) {
    temporary_directory folder;
    const auto text_bomb = folder.path() / "text.pdf";
    fixtures::write_text_bomb_pdf(text_bomb, 20'000'000);
    const auto field_bomb = folder.path() / "fields.pdf";
    fixtures::write_large_form_values_pdf(field_bomb, 2 * mebibyte, 40);
    ASSERT_LT(std::filesystem::file_size(text_bomb), 200'000u);
    for (const auto& file : {text_bomb, field_bomb}) {
        SCOPED_TRACE(file.filename().string());
        const std::string path = shown_path(file);
        // Time enough for a slow (sanitized) build: only memory may stop it.
        EXPECT_EQ(failure_of(path, {.document_memory = 16 * mebibyte,
                                    .page_time = std::chrono::minutes(10)}),
                  path + ": needs more than 16 MiB to read");
    }
    // Within a budget that fits, the same fields are read.
    const pdf_document roomy(shown_path(field_bomb), {.document_memory = 512 * mebibyte});
    EXPECT_EQ(roomy.form_fields().size(), 40u);
    EXPECT_EQ(roomy.form_fields().find("Field7")->value->size(), 2 * mebibyte);
}

// A nest of forms that would draw for ever: the page is read without text
// once its time is up, and the document names it.
TEST(reading_budget, a_page_that_takes_too_long_is_read_without_text) {
    temporary_directory folder;
    const auto nest = folder.path() / "nest.pdf";
    fixtures::write_form_nest_pdf(nest, 30, 10);
    const captured_log log;
    const pdf_document document(shown_path(nest), {.page_time = std::chrono::milliseconds(200)});
    ASSERT_EQ(document.page_count(), 1);
    EXPECT_TRUE(document.page_text(0).dictionary().blocks.empty());
    ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
    EXPECT_EQ(document.damage().unreadable_pages[0].page_number, 1);
    EXPECT_EQ(document.damage().unreadable_pages[0].cause, "takes longer than 0.2 s to read");
    bool warned = false;
    for (const auto& line : log.lines()) {
        warned = warned || line == "resources.pdf_document - WARNING - " + shown_path(nest) +
                                       ": page 1 takes longer than 0.2 s to read; it is read as "
                                       "a page without text";
    }
    EXPECT_TRUE(warned);
}

// Without a time budget that could end it, only the cancellation stops the
// reading; were it not heeded, this test would never end.
TEST(reading_budget, a_cancelled_reading_stops_at_once) {
    temporary_directory folder;
    const auto nest = folder.path() / "nest.pdf";
    fixtures::write_form_nest_pdf(nest, 30, 10);
    reading_cancellation cancellation;
    std::thread canceller([&cancellation] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancellation.cancel();
    });
    prepared_pdf prepared(shown_path(nest), {.page_time = std::chrono::hours(24)}, &cancellation);
    canceller.join();
    try {
        const pdf_document document(std::move(prepared));
        FAIL() << "a stopped reading gives no document";
    } catch (const pdf_error& failure) {
        EXPECT_EQ(failure.problem(), "its reading was stopped");
    }
}

// A run that ends early drops its read-ahead while a helper reads a file
// that would take for ever: the helper gives it up, and the run ends.
TEST(reading_budget, dropping_the_read_ahead_abandons_the_document_being_read) {
    temporary_directory folder;
    fixtures::write_form_nest_pdf(folder.path() / "nest.pdf", 30, 10);
    fixtures::write_fixture_pdf(numbered_pages(1), folder.path() / "good.pdf");
    document_read_ahead read_ahead(folder.location(), {"nest.pdf", "good.pdf"}, 2,
                                   {.page_time = std::chrono::hours(24)});
    const pdf_document good = open_organizer_document(folder.location() + "good.pdf", &read_ahead);
    EXPECT_EQ(good.page_count(), 1);
}

// A field's full name grows with its depth: built once for the field, not
// once per level, and a tree deeper than the bound is left out below it.
TEST(reading_budget, a_deep_form_field_tree_reads_in_one_pass) {
    temporary_directory folder;
    struct depth_case {
        int levels;
        std::size_t fields;
    };
    for (const depth_case row : {depth_case{1'000, 1}, depth_case{70'000, 0}}) {
        SCOPED_TRACE(row.levels);
        const auto file = folder.path() / "deep.pdf";
        fixtures::write_deep_form_pdf(file, row.levels);
        const captured_log log;
        const pdf_document document(shown_path(file));
        ASSERT_EQ(document.form_fields().size(), row.fields);
        if (row.fields == 1) {
            std::string name;
            for (int level = 1; level < row.levels; ++level) {
                name += "a.";
            }
            EXPECT_EQ(document.form_fields().find(name + "z")->value, "deep");
        } else {
            EXPECT_TRUE(log.has_line("resources.pdf_document - WARNING - " + shown_path(file) +
                                     ": its form field tree nests deeper than 65,536 levels; the "
                                     "fields below are left out"));
        }
    }
}

// What a page's text is made of, line by line.
std::vector<std::string> lines_of(const pdf_document& document, int page_index) {
    std::vector<std::string> lines;
    for (const auto& block : document.page_text(page_index).dictionary().blocks) {
        for (const auto& line : block.lines) {
            std::string text;
            for (const auto& span : line.spans) {
                text += span.text;
            }
            lines.push_back(text);
        }
    }
    return lines;
}

// The time budgets count the processor time of the thread that reads: a
// thread that waits uses none of it, one that works uses it.
TEST(reading_budget, time_is_the_processor_time_of_the_reading_thread) {
    const auto clock = platform::thread_cpu_clock::of_calling_thread();
    const auto before_waiting = clock.used();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(clock.used() - before_waiting, std::chrono::milliseconds(150));

    const auto before_working = clock.used();
    const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    volatile unsigned long long work = 0;
    while (clock.used() - before_working < std::chrono::milliseconds(50) &&
           std::chrono::steady_clock::now() < given_up) {
        work = work + 1;
    }
    EXPECT_GE(clock.used() - before_working, std::chrono::milliseconds(50));
}

// Sixty pages that would each take for ever: each is cut at its own
// budget, and the document at its budget, which ends it.
TEST(reading_budget, a_document_that_takes_longer_than_its_budget_fails_naming_it) {
    temporary_directory folder;
    const auto slow = folder.path() / "slow.pdf";
    fixtures::write_form_nest_pdf(slow, 30, 10, 60);
    const std::string path = shown_path(slow);
    EXPECT_EQ(failure_of(path, {.page_time = std::chrono::milliseconds(200),
                                .document_time = std::chrono::seconds(1)}),
              path + ": takes longer than 1 s to read");
}

// A form of 100,000 fields whose kids are one array of 100,000 widgets: its
// reading takes minutes and no memory to speak of. The document's budget
// covers its form fields, and so does a cancellation.
TEST(reading_budget, the_form_field_step_ends_with_the_budget_or_a_cancellation) {
    temporary_directory folder;
    const auto form = folder.path() / "form.pdf";
    fixtures::write_shared_widgets_form_pdf(form, 100'000, 100'000);
    const std::string path = shown_path(form);
    EXPECT_EQ(failure_of(path, {.document_time = std::chrono::milliseconds(500)}),
              path + ": takes longer than 0.5 s to read");

    reading_cancellation cancellation;
    std::thread canceller([&cancellation] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancellation.cancel();
    });
    prepared_pdf prepared(path, {.document_time = std::chrono::hours(24)}, &cancellation);
    canceller.join();
    try {
        const pdf_document document(std::move(prepared));
        FAIL() << "a stopped reading gives no document";
    } catch (const pdf_error& failure) {
        EXPECT_EQ(failure.what(), path + ": its reading was stopped");
    }
}

// 250,000 fields below a chain of 60,000 unnamed fields: each field's name
// is built from the named fields above it, not by climbing the chain.
TEST(reading_budget, many_fields_below_a_deep_chain_read_in_one_pass) {
    temporary_directory folder;
    const auto form = folder.path() / "wide.pdf";
    fixtures::write_wide_form_pdf(form, 60'000, 500, 2);
    const pdf_document document(shown_path(form));
    EXPECT_EQ(document.form_fields().size(), 250'000u);
    const form_field* last = document.form_fields().find("f499.f499");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value, "v");
}

// A page tree of a few kilobytes that holds 100,000 entries that are no
// page: the log names the first three, as the run's report does, and counts
// the others once, with the last page.
TEST(reading_budget, many_unreadable_pages_are_logged_a_few_and_counted) {
    temporary_directory folder;
    const auto repeated = folder.path() / "repeated.pdf";
    fixtures::write_repeated_entries_pdf(repeated, 10, 5);
    const captured_log log;
    const pdf_document document(shown_path(repeated));
    ASSERT_EQ(document.page_count(), 100'000);
    for (int page = 0; page < document.page_count(); ++page) {
        document.page_text(page);
    }
    EXPECT_EQ(document.damage().unreadable_pages.size(), 100'000u);
    const std::string start = "resources.pdf_document - WARNING - " + shown_path(repeated) + ": ";
    const std::string no_page =
        " could not be read: its entry in the page tree is no page (a missing or broken object); "
        "it is read as a page without text";
    EXPECT_EQ(
        log.warnings(),
        (std::vector<std::string>{
            start + "page 1" + no_page, start + "page 2" + no_page, start + "page 3" + no_page,
            start + "99,997 more pages could not be read; they are read as pages without "
                    "text"}));
}

// The same file with 1,000,000 entries: what the document holds of them
// (its pages, their damage, their held log lines) counts against its
// memory, though MuPDF's own memory for it stays small.
TEST(reading_budget, what_a_document_holds_counts_against_its_memory) {
    temporary_directory folder;
    const auto repeated = folder.path() / "repeated.pdf";
    fixtures::write_repeated_entries_pdf(repeated, 10, 6);
    ASSERT_LT(std::filesystem::file_size(repeated), 10'000u);
    const std::string path = shown_path(repeated);
    const captured_log log;
    EXPECT_EQ(failure_of(path, {.document_memory = 32 * mebibyte}),
              path + ": needs more than 32 MiB to read");
}

// What MuPDF would walk recursively as it loads a page, 100,000 levels deep,
// never reaches it: a link's named destination is not looked up (the page's
// annotations are not loaded), and resources that nest too deep make the
// page one that cannot be read.
TEST(reading_budget, what_nests_too_deep_for_mupdf_never_reaches_it) {
    temporary_directory folder;
    const auto linked = folder.path() / "linked.pdf";
    fixtures::write_deep_destination_pdf(linked, 100'000);
    const pdf_document linked_document(shown_path(linked));
    EXPECT_EQ(lines_of(linked_document, 0), std::vector<std::string>{"Linked page"});
    EXPECT_TRUE(linked_document.damage().empty());

    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "named only");
        const auto deep = folder.path() / "deep.pdf";
        fixtures::write_deep_resources_pdf(deep, 100'000, drawn);
        const pdf_document document(shown_path(deep));
        ASSERT_EQ(document.page_count(), 1);
        EXPECT_TRUE(document.page_text(0).dictionary().blocks.empty());
        ASSERT_EQ(document.damage().unreadable_pages.size(), 1u);
        EXPECT_EQ(document.damage().unreadable_pages[0].cause,
                  "could not be read: its resources nest deeper than 256 levels");
    }
    // Within the bound, the page is read.
    const auto shallow = folder.path() / "shallow.pdf";
    fixtures::write_deep_resources_pdf(shallow, 200, false);
    const pdf_document document(shown_path(shallow));
    EXPECT_EQ(lines_of(document, 0), std::vector<std::string>{"Deep page"});
    EXPECT_TRUE(document.damage().empty());
}

TEST(reading_budget, more_jobs_than_cores_read_no_more_ahead_than_the_cores) {
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    EXPECT_EQ(read_ahead_threads(64), cores);
    EXPECT_EQ(read_ahead_threads(1), 0u);
}

}  // namespace
}  // namespace sorvanta::testing
