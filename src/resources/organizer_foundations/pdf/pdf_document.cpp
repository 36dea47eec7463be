#include "organizer_foundations/pdf/pdf_document.hpp"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "base/logging.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_form_fields.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_mupdf_calls.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_page_tree.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_reading_budget.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_resource_nesting.hpp"
#include "organizer_foundations/pdf/mupdf/pdf_text_extraction.hpp"

namespace sorvanta {

// The parts of the reading, each in a file of its own beside this one.
using namespace pdf_reading;

namespace {

// MuPDF's store caches resources (fonts, images, parsed objects) while a
// document is read; bounded, a document full of images cannot make it grow
// without end.
constexpr std::size_t mupdf_store_limit = 32 << 20;

// A log line written while a document was read, to be written again when
// the document's user reaches the step it belongs to.
struct held_log_line {
    const logging::logger* log;
    logging::level level;
    std::string message;
};
using held_log_lines = std::vector<held_log_line>;

void write_held_lines(held_log_lines& lines) {
    for (const held_log_line& line : lines) {
        line.log->log(line.level, line.message);
    }
    lines.clear();
}

// MuPDF's own warnings and error prints ("repairing PDF document", "cannot
// find object") help support, not the user: they go to the debug log, with
// a line for each page whose text is extracted.
const logging::logger& mupdf_log() {
    static const logging::logger log("mupdf");
    return log;
}

const logging::logger& damage_log() {
    static const logging::logger log("resources.pdf_document");
    return log;
}

// Where a document's log lines go while a step of its reading holds them,
// instead of the log, and the budget that they take from; no lines when
// nothing holds them.
struct line_holder {
    held_log_lines* lines = nullptr;
    memory_budget* budget = nullptr;
};

// A held line that does not fit the budget is dropped: the budget, now
// exceeded, fails the document at its next step.
void log_or_hold(const line_holder& holder, const logging::logger& log, logging::level level,
                 std::string message) {
    if (!log.is_enabled_for(level)) {
        return;
    }
    if (holder.lines == nullptr) {
        log.log(level, message);
        return;
    }
    if (holder.budget->take(sizeof(held_log_line) + message.size())) {
        holder.lines->push_back({&log, level, std::move(message)});
    }
}

// `holder` is the line holder of the context whose message it is.
extern "C" void log_mupdf_message(void* holder, const char* message) {
    try {
        log_or_hold(*static_cast<const line_holder*>(holder), mupdf_log(), logging::level::debug,
                    message);
    } catch (...) {
        // MuPDF calls this from C; nothing may escape.
    }
}

// The MuPDF context of one document, owned: without locks, since it serves
// one document only and so one thread at a time. Its messages go to
// log_mupdf_message, held while a step of the reading holds its lines; its
// memory comes from its budget. Shared by the owners of everything made with
// it, so it is dropped last.
class mupdf_context {
public:
    // Throws std::runtime_error when MuPDF cannot make the context.
    explicit mupdf_context(std::size_t memory_limit) : budget_(memory_limit) {
        const fz_alloc_context allocator = budget_.allocator();
        context_ = fz_new_context(&allocator, nullptr, mupdf_store_limit);
        if (context_ == nullptr) {
            throw std::runtime_error("MuPDF could not create its context");
        }
        fz_set_error_callback(context_, log_mupdf_message, &held_lines_);
        fz_set_warning_callback(context_, log_mupdf_message, &held_lines_);
        fz_context* context = context_;
        try {
            call_mupdf(context, {{}, "could not register its document handlers", {}},
                       [context] { fz_register_document_handlers(context); });
        } catch (...) {
            fz_drop_context(context_);
            throw;
        }
    }
    ~mupdf_context() { fz_drop_context(context_); }
    mupdf_context(const mupdf_context&) = delete;
    mupdf_context& operator=(const mupdf_context&) = delete;

    fz_context* get() const { return context_; }
    memory_budget& budget() { return budget_; }
    line_holder& held_lines() { return held_lines_; }

private:
    // Outlives the context, which gives its memory back through it.
    memory_budget budget_;
    line_holder held_lines_;
    fz_context* context_ = nullptr;
};

template <typename T, void (*drop)(fz_context*, T*)>
struct mupdf_deleter {
    std::shared_ptr<mupdf_context> context;
    void operator()(T* object) const { drop(context->get(), object); }
};

using document_owner = std::unique_ptr<fz_document, mupdf_deleter<fz_document, fz_drop_document>>;
using page_owner = std::unique_ptr<fz_page, mupdf_deleter<fz_page, fz_drop_page>>;
using stream_owner = std::unique_ptr<fz_stream, mupdf_deleter<fz_stream, fz_drop_stream>>;
using stext_owner =
    std::unique_ptr<fz_stext_page, mupdf_deleter<fz_stext_page, fz_drop_stext_page>>;
using device_owner = std::unique_ptr<fz_device, mupdf_deleter<fz_device, fz_drop_device>>;

}  // namespace

// The text MuPDF extracted from a page; no text at all (a null page) for a
// page that could not be read.
struct pdf_page_text::extracted {
    std::string path;
    int page_index;
    stext_owner text;

    // Only for a page with text.
    fz_context* context() const { return text.get_deleter().context->get(); }
};

pdf_page_text::pdf_page_text(std::unique_ptr<extracted> text) : text_(std::move(text)) {}
pdf_page_text::~pdf_page_text() = default;

int pdf_page_text::page_index() const {
    return text_->page_index;
}

const page_text_dictionary& pdf_page_text::dictionary() const {
    if (!dictionary_) {
        dictionary_ = text_->text ? dictionary_of(text_->context(), text_->text.get())
                                  : page_text_dictionary{};
    }
    return *dictionary_;
}

const page_word_list& pdf_page_text::words() const {
    if (!words_) {
        words_ = text_->text ? words_of(text_->text.get()) : page_word_list{};
    }
    return *words_;
}

const page_block_list& pdf_page_text::blocks() const {
    if (!blocks_) {
        blocks_ = blocks_of(dictionary());
    }
    return *blocks_;
}

std::vector<text_box> pdf_page_text::search(std::string_view needle) const {
    std::vector<text_box> hits;
    if (needle.empty() || !text_->text) {
        return hits;
    }
    const std::string needle_text(needle);
    const char* needle_characters = needle_text.c_str();
    fz_context* context = text_->context();
    fz_stext_page* page = text_->text.get();
    const failure_place place{text_->path, "cannot be searched", text_->page_index};
    // MuPDF fills at most `capacity` boxes; ask again with more room until
    // every hit fits (a page cannot hold anywhere near the last capacity).
    constexpr int largest_capacity = 1 << 24;
    for (int capacity = 64;; capacity *= 4) {
        std::vector<fz_quad> quads(static_cast<std::size_t>(capacity));
        std::vector<int> hit_marks(static_cast<std::size_t>(capacity));
        fz_quad* quad_data = quads.data();
        int* mark_data = hit_marks.data();
        const int count = call_mupdf(context, place, [&] {
            return fz_search_stext_page(context, page, needle_characters, mark_data, quad_data,
                                        capacity);
        });
        if (count < capacity || capacity >= largest_capacity) {
            for (int index = 0; index < count; ++index) {
                hits.push_back(to_box(fz_rect_from_quad(quads[static_cast<std::size_t>(index)])));
            }
            return hits;
        }
    }
}

// Everything read of a document. The log lines of each step wait in it
// until the document's user reaches that step.
struct pdf_document_state {
    // Declared first: everything below is dropped with it.
    std::shared_ptr<mupdf_context> context;
    std::string path;
    held_log_lines opening_lines;
    // What reading the document threw; null when it was read.
    std::exception_ptr failure;
    // One per entry of the page tree, in page order; never sized from a
    // count the file states.
    std::vector<std::unique_ptr<pdf_page_text>> pages;
    // Written, and emptied, at each page's first request.
    std::vector<held_log_lines> page_lines;
    std::optional<form_field_map> form_fields;
    std::exception_ptr form_failure;
    held_log_lines form_lines;
    document_damage damage;

    // A document that failed keeps only its failure and the log lines of
    // its opening.
    void let_go_of_what_was_read() {
        pages.clear();
        page_lines.clear();
        form_fields.reset();
        form_lines.clear();
    }

    // What every page holds besides its text: its place, its lines.
    std::size_t held_for_each_page() const {
        return sizeof(std::unique_ptr<pdf_page_text>) + sizeof(pdf_page_text::extracted) +
               path.capacity() + sizeof(held_log_lines);
    }

    // Adds the next page; a null text for a page that could not be read.
    const pdf_page_text& add_page(stext_owner text, held_log_lines lines) {
        const int page_index = static_cast<int>(pages.size());
        pages.emplace_back(new pdf_page_text(std::make_unique<pdf_page_text::extracted>(
            pdf_page_text::extracted{path, page_index, std::move(text)})));
        page_lines.push_back(std::move(lines));
        return *pages.back();
    }
};

namespace {

// Holds the document's log lines in `lines` while it lives, each taken from
// its budget; MuPDF's pending warnings are flushed into them before it ends.
class holding_log_lines {
public:
    holding_log_lines(mupdf_context& context, held_log_lines& lines)
        : context_(context), previous_(context.held_lines()) {
        context_.held_lines() = {&lines, &context_.budget()};
    }
    ~holding_log_lines() {
        fz_flush_warnings(context_.get());
        context_.held_lines() = previous_;
    }
    holding_log_lines(const holding_log_lines&) = delete;
    holding_log_lines& operator=(const holding_log_lines&) = delete;

private:
    mupdf_context& context_;
    line_holder previous_;
};

// What MuPDF cannot be given: it would wait forever on a FIFO or a device,
// and it reads a directory or an empty file as a damaged PDF; a missing
// file is said in our words. Links are followed; what cannot be looked at
// is left for MuPDF to report.
void check_regular_file(const std::string& path) {
    const auto refuse = [&path](const char* cause) {
        throw pdf_error(path, std::string("cannot be opened as a PDF: ") + cause, std::nullopt);
    };
    std::error_code error;
    const std::filesystem::path file = path_from_utf8(path);
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        refuse("the file does not exist");
    }
    if (error) {
        return;
    }
    if (std::filesystem::is_directory(status)) {
        refuse("is a directory");
    }
    if (!std::filesystem::is_regular_file(status)) {
        refuse("not a regular file");
    }
    if (std::filesystem::file_size(file, error) == 0 && !error) {
        refuse("empty file, not a PDF");
    }
}

// Files up to this size are read into memory whole. A larger one (far
// beyond any organizer) is read from the file piece by piece, so that it
// cannot take its size in memory, once for each document read ahead.
constexpr std::uintmax_t largest_file_read_whole = std::uintmax_t{256} << 20;

// The file in memory, as a stream: MuPDF's file stream would read it in
// small pieces with a seek before each. The stream keeps the buffer.
fz_stream* open_whole_file(fz_context* context, const char* file_name) {
    fz_buffer* content = fz_read_file(context, file_name);
    fz_stream* stream = nullptr;
    fz_try(context) {
        stream = fz_open_buffer(context, content);
    }
    fz_always(context) {
        fz_drop_buffer(context, content);
    }
    fz_catch(context) {
        fz_rethrow(context);
    }
    return stream;
}

document_owner open_pdf(const std::shared_ptr<mupdf_context>& owner, const std::string& path) {
    check_regular_file(path);
    fz_context* context = owner->get();
    const failure_place place{path, "cannot be opened as a PDF", {}};
    // MuPDF takes UTF-8 paths; given in the system's own form, a path
    // beyond Windows' classic limit opens too.
    const std::string opened_path =
        utf8_from_path(platform::path_for_opening(path_from_utf8(path)));
    const char* file_name = opened_path.c_str();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_from_utf8(path), error);
    const bool read_whole = !error && size <= largest_file_read_whole;
    const stream_owner stream(call_mupdf(context, place,
                                         [&] {
                                             return read_whole ? open_whole_file(context, file_name)
                                                               : fz_open_file(context, file_name);
                                         }),
                              {owner});
    fz_stream* file = stream.get();
    document_owner document(
        call_mupdf(context, place,
                   [&] { return fz_open_document_with_stream(context, "pdf", file); }),
        {owner});
    fz_document* opened = document.get();
    if (call_mupdf(context, place, [&] { return fz_needs_password(context, opened); }) != 0) {
        throw pdf_error(path, "cannot be opened: it is protected by a password", std::nullopt);
    }
    return document;
}

// How the extraction of a page's text ended.
enum class extraction_end { read, timed_out, stopped };

struct page_extraction {
    stext_owner text;
    extraction_end end = extraction_end::read;
};

// The text of the page at index `flat_index` of the flattened page tree,
// extracted as MuPDF's structured text (what fz_new_stext_page_from_page
// does), under the watchdog: a page whose loading and extraction take
// longer than `page_time`, or than the document has left, or whose reading
// is cancelled, is aborted (its loading cannot be, but counts). place names
// the page as the file numbers it.
page_extraction extract_page_text(const std::shared_ptr<mupdf_context>& owner,
                                  fz_document* document, const failure_place& place, int flat_index,
                                  std::chrono::milliseconds page_time,
                                  const reading_clock& reading) {
    fz_context* context = owner->get();
    fz_cookie cookie{};
    fz_cookie* watched = &cookie;
    const extraction_watchdog::watch watch(
        cookie, reading.clock(),
        std::min<std::chrono::nanoseconds>(reading.clock().used() + page_time, reading.deadline()),
        reading.cancellation());
    const page_owner page(
        call_mupdf(context, place, [&] { return fz_load_page(context, document, flat_index); }),
        {owner});
    fz_page* loaded = page.get();
    fz_rect bounds;
    call_mupdf(context, place, [&] { bounds = fz_bound_page(context, loaded); });
    page_extraction extraction{stext_owner(
        call_mupdf(context, place, [&] { return fz_new_stext_page(context, bounds); }), {owner})};
    fz_stext_page* text = extraction.text.get();
    fz_stext_options options{};
    options.flags = text_extraction_flags;
    const fz_stext_options* chosen = &options;
    const device_owner device(
        call_mupdf(context, place, [&] { return fz_new_stext_device(context, text, chosen); }),
        {owner});
    fz_device* writer = device.get();
    try {
        call_mupdf(context, place,
                   [&] { fz_run_page_contents(context, loaded, writer, fz_identity, watched); });
        call_mupdf(context, place, [&] { fz_close_device(context, writer); });
    } catch (const pdf_error&) {
        if (watch.outcome() == extraction_watchdog::verdict::finished) {
            throw;
        }
    }
    switch (watch.outcome()) {
        case extraction_watchdog::verdict::timed_out:
            extraction.end = extraction_end::timed_out;
            break;
        case extraction_watchdog::verdict::cancelled:
            extraction.end = extraction_end::stopped;
            break;
        case extraction_watchdog::verdict::finished:
            break;
    }
    return extraction;
}

bool was_repaired(fz_context* context, fz_document* document, const std::string& path) {
    const failure_place place{path, "cannot be read", {}};
    ::pdf_document* pdf =
        call_mupdf(context, place, [&] { return pdf_specifics(context, document); });
    return pdf != nullptr &&
           call_mupdf(context, place, [&] { return pdf_was_repaired(context, pdf); }) != 0;
}

// The memory a page's dictionary holds, roughly: what it takes of the budget.
std::size_t kept_size(const page_text_dictionary& dictionary) {
    std::size_t bytes = sizeof(pdf_page_text) + dictionary.blocks.capacity() * sizeof(text_block);
    for (const text_block& block : dictionary.blocks) {
        bytes += block.lines.capacity() * sizeof(text_line);
        for (const text_line& line : block.lines) {
            bytes += line.spans.capacity() * sizeof(text_span);
            for (const text_span& span : line.spans) {
                bytes += span.text.capacity();
            }
        }
    }
    return bytes;
}

// Reads a whole document into `state`, step by step, each step's log lines
// held in the state for that step, on the calling thread, whose processor
// time the document's budget counts.
class document_reading {
public:
    // The state names the path and holds the context to read with.
    document_reading(pdf_document_state& state, const reading_limits& limits,
                     const reading_cancellation* cancellation)
        : state_(state),
          context_(state.context->get()),
          budget_(state.context->budget()),
          held_lines_(state.context->held_lines()),
          limits_(limits),
          clock_(state.path, limits.document_time, cancellation),
          resources_(state.path, budget_, clock_) {}

    void read() {
        try {
            read_steps();
        } catch (...) {
            // A step that failed for want of memory fails for its budget,
            // whatever else ended it: MuPDF's message then is a consequence,
            // and the verdict must not depend on which came first.
            check_budget();
            throw;
        }
    }

private:
    void read_steps() {
        std::vector<std::optional<int>> flat_pages;
        {
            const holding_log_lines hold(*state_.context, state_.opening_lines);
            document_ = open_pdf(state_.context, state_.path);
            report_repair();
            clock_.stop_when_time_is_up();
            flat_pages = read_page_tree();
            report_repair();
        }
        check_budget();
        read_form_fields();
        check_budget();
        for (std::size_t index = 0; index < flat_pages.size(); ++index) {
            clock_.stop_when_cancelled();
            clock_.stop_when_time_is_up();
            read_page(static_cast<int>(index), flat_pages[index]);
            check_budget();
        }
        count_pages_not_logged();
        // The page texts hold what they need (their fonts, images): the
        // parsed file and the store's copies can go.
        document_.reset();
        fz_empty_store(context_);
    }

    // Walks the page tree and puts the pages it holds into a flat one: the
    // index in that one of each entry that is a page.
    std::vector<std::optional<int>> read_page_tree() {
        const pdf_objects objects(context_, state_.path, "its page tree cannot be read");
        page_tree_walk walk(objects, budget_, clock_);
        entries_ = walk.entries(document_.get());
        return flatten_page_tree(objects, document_.get(), entries_, walk, clock_);
    }

    void check_budget() const {
        if (budget_.exceeded()) {
            throw over_budget(state_.path, budget_);
        }
    }

    void take_from_budget(std::size_t bytes) const {
        if (!budget_.take(bytes)) {
            throw over_budget(state_.path, budget_);
        }
    }

    // Logs once that the file was damaged, as soon as MuPDF has repaired it
    // (at opening or later, when a broken object is first read).
    void report_repair() {
        if (state_.damage.repaired || !was_repaired(context_, document_.get(), state_.path)) {
            return;
        }
        state_.damage.repaired = true;
        log_or_hold(held_lines_, damage_log(), logging::level::warning,
                    printable(shown_path(state_.path)) +
                        ": the file is damaged and was repaired; some of its pages may be missing");
    }

    void read_form_fields() {
        const holding_log_lines hold(*state_.context, state_.form_lines);
        try {
            form_reader reader(context_, state_.path, budget_, clock_);
            state_.form_fields = reader.read(document_.get());
            if (reader.left_out_deep_fields()) {
                log_or_hold(held_lines_, damage_log(), logging::level::warning,
                            printable(shown_path(state_.path)) +
                                ": its form field tree nests deeper than " +
                                with_thousands_separators(deepest_tree_level) +
                                " levels; the fields below are left out");
            }
        } catch (const reading_ended&) {
            throw;
        } catch (const pdf_error&) {
            check_budget();
            state_.form_failure = std::current_exception();
        }
        report_repair();
    }

    // Reads the page of the tree's entry `page_index`, which is the flat
    // tree's page flat_index, or no page at all.
    void read_page(int page_index, std::optional<int> flat_index) {
        held_log_lines lines;
        stext_owner text;
        {
            const holding_log_lines hold(*state_.context, lines);
            log_or_hold(held_lines_, mupdf_log(), logging::level::debug,
                        printable(shown_path(state_.path)) + ": extracting the text of page " +
                            std::to_string(page_index + 1));
            if (flat_index) {
                text = read_page_text(page_index, *flat_index);
            } else {
                leave_out_page(page_index, entries_[static_cast<std::size_t>(page_index)].problem);
            }
            report_repair();
        }
        take_from_budget(state_.held_for_each_page());
        // The lookups all read the dictionary: build it here, where the page
        // is read, which may be a helper thread.
        const pdf_page_text& added = state_.add_page(std::move(text), std::move(lines));
        take_from_budget(kept_size(added.dictionary()));
    }

    stext_owner read_page_text(int page_index, int flat_index) {
        const failure_place place{state_.path, "cannot be read", page_index};
        page_extraction extraction;
        try {
            const pdf_objects objects(context_, state_.path, place.step, page_index);
            if (resources_.too_deep(objects,
                                    entries_[static_cast<std::size_t>(page_index)].page.get())) {
                leave_out_page(page_index, "could not be read: its resources nest deeper than " +
                                               std::to_string(deepest_resource_level) + " levels");
                return {};
            }
            extraction = extract_page_text(state_.context, document_.get(), place, flat_index,
                                           limits_.page_time, clock_);
        } catch (const reading_ended&) {
            throw;
        } catch (const pdf_error& failure) {
            check_budget();
            // One unreadable page must not cost the others: it reads as a
            // page without text, and the damage names it.
            std::string cause = failure.problem();
            const std::string step =
                "page " + std::to_string(page_index + 1) + " " + std::string(place.step) + ": ";
            if (cause.starts_with(step)) {
                cause.erase(0, step.size());
            }
            leave_out_page(page_index, "could not be read: " + cause);
            return {};
        }
        switch (extraction.end) {
            case extraction_end::read:
                break;
            case extraction_end::stopped:
                clock_.stop_when_cancelled();
                break;
            case extraction_end::timed_out:
                // Memory is judged before time: a page that ran out of both
                // fails its document for memory.
                check_budget();
                clock_.stop_when_time_is_up();
                leave_out_page(page_index,
                               "takes longer than " + seconds_text(limits_.page_time) + " to read");
                return {};
        }
        return std::move(extraction.text);
    }

    // The page is read without text, and the damage names it; the log names
    // the first few such pages, and count_pages_not_logged the others.
    void leave_out_page(int page_index, std::string cause) {
        const int page_number = page_index + 1;
        if (state_.damage.unreadable_pages.size() < unreadable_pages_logged) {
            log_or_hold(held_lines_, damage_log(), logging::level::warning,
                        printable(shown_path(state_.path)) + ": page " +
                            std::to_string(page_number) + " " + cause +
                            "; it is read as a page without text");
        }
        take_from_budget(sizeof(unreadable_page) + cause.capacity());
        state_.damage.unreadable_pages.push_back({page_number, std::move(cause)});
    }

    // One line for the unreadable pages that the log does not name, held
    // with the last page.
    void count_pages_not_logged() {
        const std::size_t unreadable = state_.damage.unreadable_pages.size();
        if (unreadable <= unreadable_pages_logged) {
            return;
        }
        const holding_log_lines hold(*state_.context, state_.page_lines.back());
        log_or_hold(held_lines_, damage_log(), logging::level::warning,
                    printable(shown_path(state_.path)) + ": " +
                        with_thousands_separators(unreadable - unreadable_pages_logged) +
                        " more pages could not be read; they are read as pages without text");
    }

    pdf_document_state& state_;
    fz_context* context_;
    memory_budget& budget_;
    const line_holder& held_lines_;
    const reading_limits& limits_;
    reading_clock clock_;
    resource_nesting resources_;
    document_owner document_;
    std::vector<page_tree_entry> entries_;
};

}  // namespace

prepared_pdf::prepared_pdf(std::string path, const reading_limits& limits,
                           const reading_cancellation* cancellation) noexcept
    : state_(std::make_unique<pdf_document_state>()) {
    state_->path = std::move(path);
    try {
        state_->context = std::make_shared<mupdf_context>(limits.document_memory);
        document_reading(*state_, limits, cancellation).read();
    } catch (...) {
        state_->failure = std::current_exception();
        state_->let_go_of_what_was_read();
    }
}

prepared_pdf::~prepared_pdf() = default;
prepared_pdf::prepared_pdf(prepared_pdf&&) noexcept = default;

const std::string& prepared_pdf::path() const {
    return state_->path;
}

std::size_t prepared_pdf::memory_held() const {
    return state_->failure || !state_->context ? 0 : state_->context->budget().used();
}
prepared_pdf& prepared_pdf::operator=(prepared_pdf&&) noexcept = default;

pdf_document::pdf_document(std::string path, const reading_limits& limits)
    : pdf_document(prepared_pdf(std::move(path), limits)) {}

pdf_document::pdf_document(prepared_pdf&& prepared, spent_document_sink* spent_sink)
    : state_(std::move(prepared.state_)), spent_sink_(spent_sink) {
    write_held_lines(state_->opening_lines);
    if (state_->failure) {
        std::rethrow_exception(state_->failure);
    }
}

pdf_document::~pdf_document() {
    if (state_ && spent_sink_ != nullptr) {
        prepared_pdf spent;
        spent.state_ = std::move(state_);
        spent_sink_->take_spent(std::move(spent));
    }
}
pdf_document::pdf_document(pdf_document&&) noexcept = default;
pdf_document& pdf_document::operator=(pdf_document&&) noexcept = default;

const std::string& pdf_document::path() const {
    return state_->path;
}

int pdf_document::page_count() const {
    return static_cast<int>(state_->pages.size());
}

const pdf_page_text& pdf_document::page_text(int page_index) const& {
    if (page_index < 0 || page_index >= page_count()) {
        throw std::out_of_range(state_->path + ": has no page index " + std::to_string(page_index));
    }
    const auto index = static_cast<std::size_t>(page_index);
    write_held_lines(state_->page_lines[index]);
    return *state_->pages[index];
}

const document_damage& pdf_document::damage() const {
    return state_->damage;
}

const form_field_map& pdf_document::form_fields() const& {
    write_held_lines(state_->form_lines);
    if (state_->form_failure) {
        std::rethrow_exception(state_->form_failure);
    }
    return *state_->form_fields;
}

}  // namespace sorvanta
