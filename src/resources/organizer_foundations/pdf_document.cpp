#include "pdf_document.hpp"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "logging.hpp"
#include "platform.hpp"
#include "text_utilities.hpp"
#include "utf8_path.hpp"

namespace sorvanta {
namespace {

// The step that a MuPDF call belongs to, for the error it may raise.
struct failure_place {
    std::string_view file;  // empty while no document is concerned
    std::string_view step;
    std::optional<int> page_index;
};

[[noreturn]] void throw_caught(fz_context* context, const failure_place& place) {
    const std::string message = fz_caught_message(context);
    if (place.file.empty()) {
        throw std::runtime_error("MuPDF " + std::string(place.step) + ": " + message);
    }
    std::string problem;
    std::optional<int> page_number;
    if (place.page_index) {
        page_number = *place.page_index + 1;
        problem = "page " + std::to_string(*page_number) + " ";
    }
    problem += std::string(place.step) + ": " + message;
    throw pdf_error(std::string(place.file), std::move(problem), page_number);
}

// The one way to call MuPDF where it may fail: `call` makes a single C call
// on plain values prepared by the caller; the result is kept in a plain local
// declared before fz_try, and a MuPDF error becomes a C++ exception once
// MuPDF has left its error state.
template <typename Call>
auto call_mupdf(fz_context* context, const failure_place& place, Call&& call) {
    using result_type = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<result_type>) {
        fz_try(context) {
            call();
        }
        fz_catch(context) {
            throw_caught(context, place);
        }
    } else {
        // volatile: written between setjmp and a possible longjmp.
        volatile result_type result{};
        fz_try(context) {
            result = call();
        }
        fz_catch(context) {
            throw_caught(context, place);
        }
        return result;
    }
}

// MuPDF's store caches resources (fonts, images, parsed objects) while a
// document is read; bounded, a document full of images cannot make it grow
// without end.
constexpr std::size_t mupdf_store_limit = 32 << 20;

// The memory one document may take: every allocation MuPDF makes for it,
// through the allocator below, and the text kept of it, taken by take().
// Past the limit an allocation is refused: MuPDF then fails the step that
// asked for it, and exceeded() tells why.
class memory_budget {
public:
    explicit memory_budget(std::size_t limit) : limit_(limit) {}
    memory_budget(const memory_budget&) = delete;
    memory_budget& operator=(const memory_budget&) = delete;

    fz_alloc_context allocator() { return {this, allocate, reallocate, release}; }

    std::size_t limit() const { return limit_; }
    std::size_t used() const { return used_.load(std::memory_order_relaxed); }
    bool exceeded() const { return exceeded_.load(std::memory_order_relaxed); }

    // Takes bytes of the budget for what the document keeps outside MuPDF;
    // false, and exceeded() true, when they do not fit.
    bool take(std::size_t bytes) { return reserve(bytes); }

private:
    // Each block begins with a header holding its size, so that freeing it
    // gives back what it took; the header keeps malloc's alignment.
    static constexpr std::size_t header_size = alignof(std::max_align_t);

    static std::size_t& size_of(void* base) { return *static_cast<std::size_t*>(base); }
    static void* base_of(void* block) { return static_cast<char*>(block) - header_size; }
    static void* block_of(void* base) { return static_cast<char*>(base) + header_size; }

    bool reserve(std::size_t bytes) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        do {
            if (bytes > limit_ - used) {
                exceeded_.store(true, std::memory_order_relaxed);
                return false;
            }
        } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    void give_back(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

    static void* allocate(void* user, std::size_t size) {
        auto& budget = *static_cast<memory_budget*>(user);
        if (size > budget.limit_ || !budget.reserve(size)) {
            budget.exceeded_.store(true, std::memory_order_relaxed);
            return nullptr;
        }
        void* base = std::malloc(size + header_size);
        if (base == nullptr) {
            budget.give_back(size);
            return nullptr;
        }
        size_of(base) = size;
        return block_of(base);
    }

    static void* reallocate(void* user, void* block, std::size_t size) {
        if (block == nullptr) {
            return allocate(user, size);
        }
        auto& budget = *static_cast<memory_budget*>(user);
        void* base = base_of(block);
        const std::size_t old_size = size_of(base);
        if (size > old_size && (size > budget.limit_ || !budget.reserve(size - old_size))) {
            budget.exceeded_.store(true, std::memory_order_relaxed);
            return nullptr;
        }
        void* moved = std::realloc(base, size + header_size);
        if (moved == nullptr) {
            if (size > old_size) {
                budget.give_back(size - old_size);
            }
            return nullptr;
        }
        if (size < old_size) {
            budget.give_back(old_size - size);
        }
        size_of(moved) = size;
        return block_of(moved);
    }

    static void release(void* user, void* block) {
        if (block == nullptr) {
            return;
        }
        void* base = base_of(block);
        static_cast<memory_budget*>(user)->give_back(size_of(base));
        std::free(base);
    }

    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
    std::atomic<bool> exceeded_{false};
};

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

// Where this thread's log lines go while a document is read, instead of the
// log, and the budget that they take from.
struct line_holder {
    held_log_lines* lines;
    memory_budget* budget;
};
thread_local line_holder lines_being_held{nullptr, nullptr};

// A held line that does not fit the budget is dropped: the budget, now
// exceeded, fails the document at its next step.
void log_or_hold(const logging::logger& log, logging::level level, std::string message) {
    if (!log.is_enabled_for(level)) {
        return;
    }
    if (lines_being_held.lines == nullptr) {
        log.log(level, message);
        return;
    }
    if (lines_being_held.budget->take(sizeof(held_log_line) + message.size())) {
        lines_being_held.lines->push_back({&log, level, std::move(message)});
    }
}

extern "C" void log_mupdf_message(void* /*user*/, const char* message) {
    try {
        log_or_hold(mupdf_log(), logging::level::debug, message);
    } catch (...) {
        // MuPDF calls this from C; nothing may escape.
    }
}

// Sets MuPDF's abort flag from the watchdog's thread while MuPDF reads it on
// the reading thread: the cookie exists for this, and MuPDF only polls it.
// A function of its own so that the thread sanitizer can be told so.
void abort_extraction(fz_cookie& cookie) {
    __atomic_store_n(&cookie.abort, 1, __ATOMIC_RELAXED);
}

// Aborts page extractions whose reading thread has used its processor time
// or whose reading is cancelled: one thread for the process, asleep but
// when a reading is cancelled or an extraction's time may be up. A thread
// uses at most a second of processor time a second, so the watchdog sleeps
// for the least time left of any extraction and looks again.
class extraction_watchdog {
public:
    enum class verdict { finished, timed_out, cancelled };

    static extraction_watchdog& instance() {
        static extraction_watchdog watchdog;
        return watchdog;
    }

    // Watches one extraction while it lives: it is aborted once `clock`, the
    // processor time of the thread that runs it, reaches `deadline`.
    // outcome() says whether the watchdog aborted it, and why.
    class watch {
    public:
        watch(fz_cookie& cookie, const platform::thread_cpu_clock& clock,
              std::chrono::nanoseconds deadline, const reading_cancellation* cancellation)
            : watchdog_(instance()) {
            const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
            id_ = watchdog_.next_id_++;
            watchdog_.watched_.emplace(
                id_, watched{&cookie, &clock, deadline, cancellation, verdict::finished});
            watchdog_.changed_.notify_all();
        }
        ~watch() {
            const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
            watchdog_.watched_.erase(id_);
        }
        watch(const watch&) = delete;
        watch& operator=(const watch&) = delete;

        verdict outcome() const {
            const std::lock_guard<std::mutex> lock(watchdog_.mutex_);
            return watchdog_.watched_.at(id_).outcome;
        }

    private:
        extraction_watchdog& watchdog_;
        std::uint64_t id_ = 0;
    };

    // A reading was cancelled: look at every extraction now.
    void wake() {
        const std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }

private:
    struct watched {
        fz_cookie* cookie;
        const platform::thread_cpu_clock* clock;
        std::chrono::nanoseconds deadline;
        const reading_cancellation* cancellation;
        verdict outcome;
    };

    extraction_watchdog() : thread_([this] { run(); }) {}
    ~extraction_watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            std::optional<std::chrono::nanoseconds> least_time_left;
            for (auto& [id, each] : watched_) {
                if (each.outcome != verdict::finished) {
                    continue;
                }
                if (const auto time_left = judge(each)) {
                    least_time_left = std::min(least_time_left.value_or(*time_left), *time_left);
                }
            }
            if (least_time_left) {
                changed_.wait_until(lock, std::chrono::steady_clock::now() + *least_time_left);
            } else {
                changed_.wait(lock);
            }
        }
    }

    // Aborts the extraction when its reading is cancelled or its time is
    // up; else the processor time it has left.
    static std::optional<std::chrono::nanoseconds> judge(watched& each) {
        if (each.cancellation != nullptr && each.cancellation->cancelled()) {
            each.outcome = verdict::cancelled;
        } else if (const auto used = each.clock->used(); used >= each.deadline) {
            each.outcome = verdict::timed_out;
        } else {
            return each.deadline - used;
        }
        abort_extraction(*each.cookie);
        return std::nullopt;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, watched> watched_;
    std::uint64_t next_id_ = 0;
    bool stopping_ = false;
    // Last: started when everything above is ready.
    std::thread thread_;
};

// The MuPDF context of one document, owned: without locks, since it serves
// one document only and so one thread at a time. Its messages go to
// log_mupdf_message; its memory comes from its budget. Shared by the owners
// of everything made with it, so it is dropped last.
class mupdf_context {
public:
    // Throws std::runtime_error when MuPDF cannot make the context.
    explicit mupdf_context(std::size_t memory_limit) : budget_(memory_limit) {
        const fz_alloc_context allocator = budget_.allocator();
        context_ = fz_new_context(&allocator, nullptr, mupdf_store_limit);
        if (context_ == nullptr) {
            throw std::runtime_error("MuPDF could not create its context");
        }
        fz_set_error_callback(context_, log_mupdf_message, nullptr);
        fz_set_warning_callback(context_, log_mupdf_message, nullptr);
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

private:
    // Outlives the context, which gives its memory back through it.
    memory_budget budget_;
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

// MuPDF's structured text as its dictionary form gives it: ligatures and
// white space as printed, images kept as blocks, nothing outside the page.
constexpr int text_extraction_flags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE |
                                      FZ_STEXT_PRESERVE_IMAGES | FZ_STEXT_MEDIABOX_CLIP;

text_box to_box(const fz_rect& rect) {
    return {rect.x0, rect.y0, rect.x1, rect.y1};
}

// The box around the character's quad, as fz_rect_from_quad gives it;
// written out so that it is inlined in the loops over every character.
inline text_box char_box(const fz_stext_char* character) {
    const fz_quad& quad = character->quad;
    return {std::min({quad.ul.x, quad.ur.x, quad.ll.x, quad.lr.x}),
            std::min({quad.ul.y, quad.ur.y, quad.ll.y, quad.lr.y}),
            std::max({quad.ul.x, quad.ur.x, quad.ll.x, quad.lr.x}),
            std::max({quad.ul.y, quad.ur.y, quad.ll.y, quad.lr.y})};
}

inline void extend(text_box& box, const text_box& added) {
    box.x0 = std::min(box.x0, added.x0);
    box.y0 = std::min(box.y0, added.y0);
    box.x1 = std::max(box.x1, added.x1);
    box.y1 = std::max(box.y1, added.y1);
}

// What makes characters belong to one span. The flags follow MuPDF's
// dictionary: superscript 1, italic 2, serif 4, monospaced 8, bold 16.
struct span_style {
    fz_font* font = nullptr;
    const char* font_name = "";
    float size = 0;
    int flags = 0;
    int color = 0;

    // Two fonts of one name are one font here, as in MuPDF's dictionary.
    bool operator==(const span_style& other) const {
        return size == other.size && flags == other.flags && color == other.color &&
               (font == other.font || std::strcmp(font_name, other.font_name) == 0);
    }
};

// The name and style flags of a font. Font queries read fields of the font
// and never throw.
span_style font_style(fz_context* context, fz_font* font) {
    span_style style;
    style.font = font;
    if (font != nullptr) {
        style.font_name = fz_font_name(context, font);
        style.flags |= fz_font_is_italic(context, font) ? 2 : 0;
        style.flags |= fz_font_is_serif(context, font) ? 4 : 0;
        style.flags |= fz_font_is_monospaced(context, font) ? 8 : 0;
        style.flags |= fz_font_is_bold(context, font) ? 16 : 0;
    }
    return style;
}

// The character's style; `font` holds the style of the font of the previous
// character, so that MuPDF is asked once per change of font.
span_style style_of(fz_context* context, const fz_stext_line* line, const fz_stext_char* character,
                    span_style& font) {
    if (character->font != font.font) {
        font = font_style(context, character->font);
    }
    span_style style = font;
    style.size = character->size;
    style.color = character->color;
    const bool horizontal = line->wmode == 0 && line->dir.x == 1 && line->dir.y == 0;
    if (horizontal && character->origin.y < line->first_char->origin.y - character->size * 0.1f) {
        style.flags |= 1;
    }
    return style;
}

text_line line_of(fz_context* context, const fz_stext_line* line) {
    text_line result;
    result.bbox = to_box(line->bbox);
    span_style font;
    span_style current;
    for (const fz_stext_char* character = line->first_char; character != nullptr;
         character = character->next) {
        const span_style style = style_of(context, line, character, font);
        const text_box box = char_box(character);
        if (result.spans.empty() || !(style == current)) {
            result.spans.push_back({{}, box});
            current = style;
        }
        text_span& span = result.spans.back();
        if (character->c >= 0 && character->c < 0x80) {
            span.text.push_back(static_cast<char>(character->c));
        } else {
            append_utf8(span.text, static_cast<char32_t>(character->c));
        }
        extend(span.bbox, box);
    }
    return result;
}

page_text_dictionary dictionary_of(fz_context* context, const fz_stext_page* page) {
    page_text_dictionary dictionary;
    dictionary.width = page->mediabox.x1 - page->mediabox.x0;
    dictionary.height = page->mediabox.y1 - page->mediabox.y0;
    for (const fz_stext_block* block = page->first_block; block != nullptr; block = block->next) {
        text_block& added = dictionary.blocks.emplace_back();
        added.bbox = to_box(block->bbox);
        if (block->type != FZ_STEXT_BLOCK_TEXT) {
            added.type = block_type::image;
            continue;
        }
        for (const fz_stext_line* line = block->u.t.first_line; line != nullptr;
             line = line->next) {
            added.lines.push_back(line_of(context, line));
        }
    }
    return dictionary;
}

void add_words_of_line(const fz_stext_line* line, int block_number, int line_number,
                       page_word_list& words) {
    int word_number = 0;
    bool in_word = false;
    for (const fz_stext_char* character = line->first_char; character != nullptr;
         character = character->next) {
        if (is_white_space(static_cast<char32_t>(character->c))) {
            in_word = false;
            continue;
        }
        if (!in_word) {
            words.push_back({char_box(character), {}, block_number, line_number, word_number++});
            in_word = true;
        }
        page_word& word = words.back();
        append_utf8(word.text, static_cast<char32_t>(character->c));
        extend(word.bbox, char_box(character));
    }
}

page_word_list words_of(const fz_stext_page* page) {
    page_word_list words;
    int block_number = 0;
    for (const fz_stext_block* block = page->first_block; block != nullptr;
         block = block->next, ++block_number) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) {
            continue;
        }
        int line_number = 0;
        for (const fz_stext_line* line = block->u.t.first_line; line != nullptr;
             line = line->next, ++line_number) {
            add_words_of_line(line, block_number, line_number, words);
        }
    }
    return words;
}

page_block_list blocks_of(const page_text_dictionary& dictionary) {
    page_block_list blocks;
    for (std::size_t number = 0; number < dictionary.blocks.size(); ++number) {
        const text_block& block = dictionary.blocks[number];
        if (block.type != block_type::text) {
            continue;
        }
        std::string text;
        for (const text_line& line : block.lines) {
            if (&line != &block.lines.front()) {
                text += '\n';
            }
            for (const text_span& span : line.spans) {
                text += span.text;
            }
        }
        blocks.push_back({block.bbox, std::move(text), static_cast<int>(number), block.type});
    }
    return blocks;
}

// A reference to a PDF object that keeps the object alive while it is held,
// whatever MuPDF does to its own tables meanwhile (a repair rebuilds them).
class kept_object {
public:
    kept_object() = default;
    // Keeps object (may be null).
    kept_object(fz_context* context, pdf_obj* object)
        : context_(context), object_(pdf_keep_obj(context, object)) {}
    // Takes over a reference MuPDF handed out (the result of a pdf_new_...).
    static kept_object adopt(fz_context* context, pdf_obj* object) {
        kept_object adopted;
        adopted.context_ = context;
        adopted.object_ = object;
        return adopted;
    }
    kept_object(const kept_object& other) : kept_object(other.context_, other.object_) {}
    kept_object(kept_object&& other) noexcept
        : context_(other.context_), object_(std::exchange(other.object_, nullptr)) {}
    kept_object& operator=(kept_object other) noexcept {
        std::swap(context_, other.context_);
        std::swap(object_, other.object_);
        return *this;
    }
    ~kept_object() { pdf_drop_obj(context_, object_); }

    pdf_obj* get() const { return object_; }

private:
    fz_context* context_ = nullptr;
    pdf_obj* object_ = nullptr;
};

// The end of a document's reading before it is through: it was cancelled,
// or it ran out of its processor time or of its memory. The steps that
// catch a pdf_error to go on (an unreadable page, a form that cannot be
// read, a broken entry of the page tree) let it pass.
class reading_ended : public pdf_error {
public:
    reading_ended(std::string file, std::string problem)
        : pdf_error(std::move(file), std::move(problem), std::nullopt) {}
};

// The failure of a document that needs more memory than its budget.
reading_ended over_budget(const std::string& path, const memory_budget& budget) {
    return reading_ended(path, "needs more than " + memory_size_text(budget.limit()) + " to read");
}

// The processor time that the reading of a document has used, on the thread
// that reads it, against the document's budget; and the reading's
// cancellation. Every step of the reading looks at it, so that the reading
// ends at once whichever step it is in.
class reading_clock {
public:
    // Starts the document's time now, on the calling thread, which must be
    // the one that reads the document. The cancellation may be null.
    reading_clock(const std::string& path, std::chrono::milliseconds budget,
                  const reading_cancellation* cancellation)
        : path_(path),
          clock_(platform::thread_cpu_clock::of_calling_thread()),
          deadline_(clock_.used() + budget),
          budget_(budget),
          cancellation_(cancellation) {}

    const platform::thread_cpu_clock& clock() const { return clock_; }
    const reading_cancellation* cancellation() const { return cancellation_; }
    // The clock's reading at which the document's time is up.
    std::chrono::nanoseconds deadline() const { return deadline_; }
    bool time_is_up() const { return clock_.used() >= deadline_; }

    // Throws reading_ended when the reading is cancelled or its time is up.
    // Cheap enough for every object a walk visits: the clock, a system
    // call, is read once in so many calls.
    void check() {
        stop_when_cancelled();
        if (++calls_since_clock_read_ >= calls_between_clock_reads) {
            calls_since_clock_read_ = 0;
            stop_when_time_is_up();
        }
    }

    void stop_when_cancelled() const {
        if (cancellation_ != nullptr && cancellation_->cancelled()) {
            throw reading_ended(path_, "its reading was stopped");
        }
    }

    void stop_when_time_is_up() const {
        if (time_is_up()) {
            throw reading_ended(path_, "takes longer than " + seconds_text(budget_) + " to read");
        }
    }

private:
    static constexpr int calls_between_clock_reads = 256;

    const std::string& path_;
    platform::thread_cpu_clock clock_;
    std::chrono::nanoseconds deadline_;
    std::chrono::milliseconds budget_;
    const reading_cancellation* cancellation_;
    int calls_since_clock_read_ = 0;
};

// Reads PDF objects through MuPDF, each access a checked call: a broken
// object fails with the file named.
class pdf_objects {
public:
    pdf_objects(fz_context* context, const std::string& path, std::string_view step,
                std::optional<int> page_index = std::nullopt)
        : context_(context), place_{path, step, page_index} {}

    fz_context* context() const { return context_; }

    // The document's PDF side; nullptr for a document that is not a PDF.
    ::pdf_document* pdf_of(fz_document* document) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_specifics(context, document); });
    }

    // The document's trailer; nullptr for a document that is not a PDF.
    pdf_obj* trailer(fz_document* document) const {
        ::pdf_document* pdf = pdf_of(document);
        if (pdf == nullptr) {
            return nullptr;
        }
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_trailer(context, pdf); });
    }

    // The document catalog's entry `key`; nullptr when there is none.
    pdf_obj* catalog_entry(fz_document* document, pdf_obj* key) const {
        pdf_obj* trailer_object = trailer(document);
        return trailer_object == nullptr ? nullptr : get(get(trailer_object, PDF_NAME(Root)), key);
    }

    pdf_obj* get(pdf_obj* dictionary, pdf_obj* key) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_dict_get(context, dictionary, key); });
    }

    void put(pdf_obj* dictionary, pdf_obj* key, pdf_obj* value) const {
        fz_context* context = context_;
        call_mupdf(context, place_, [&] { pdf_dict_put(context, dictionary, key, value); });
    }

    void remove(pdf_obj* dictionary, pdf_obj* key) const {
        fz_context* context = context_;
        call_mupdf(context, place_, [&] { pdf_dict_del(context, dictionary, key); });
    }

    int entry_count(pdf_obj* dictionary) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_dict_len(context, dictionary); });
    }

    pdf_obj* entry_value(pdf_obj* dictionary, int index) const {
        fz_context* context = context_;
        return call_mupdf(context, place_,
                          [&] { return pdf_dict_get_val(context, dictionary, index); });
    }

    int length(pdf_obj* array) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_array_len(context, array); });
    }

    pdf_obj* element(pdf_obj* array, int index) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_array_get(context, array, index); });
    }

    template <typename Test>
    bool is(pdf_obj* object, Test test) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return test(context, object); }) != 0;
    }

    bool is_name(pdf_obj* object, pdf_obj* name) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_name_eq(context, object, name); }) != 0;
    }

    std::string text_of(pdf_obj* string) const {
        fz_context* context = context_;
        const char* text =
            call_mupdf(context, place_, [&] { return pdf_to_text_string(context, string); });
        return text == nullptr ? std::string() : std::string(text);
    }

    std::string name_of(pdf_obj* name) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_to_name(context, name); });
    }

    long long integer_of(pdf_obj* number) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_to_int64(context, number); });
    }

    float real_of(pdf_obj* number) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_to_real(context, number); });
    }

    // The object's number; none for a direct object.
    std::optional<int> number_of(pdf_obj* object) const {
        if (!is(object, pdf_is_indirect)) {
            return std::nullopt;
        }
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_to_num(context, object); });
    }

    // True the first time an indirect object is seen; direct objects cannot
    // recur, so they are always new.
    bool first_visit(pdf_obj* object, std::set<int>& visited) const {
        const std::optional<int> number = number_of(object);
        return !number || visited.insert(*number).second;
    }

    const failure_place& place() const { return place_; }

private:
    fz_context* context_;
    failure_place place_;
};

// The most levels a page tree or a form field tree may nest. Producers nest
// a handful for long documents; a deeper tree is taken as damaged, so that
// its parts below cannot cost more than the file's size.
constexpr int deepest_tree_level = 1 << 16;

// The attributes a page takes from the branches above it when it has none of
// its own.
struct inherited_attributes {
    kept_object resources;
    kept_object media_box;
    kept_object crop_box;
    kept_object rotate;
};

// One entry of the page tree, in page order: a page, as its parent's /Kids
// holds it, or the reason the entry is no page.
struct page_tree_entry {
    kept_object page;
    std::size_t inherited = 0;  // index of what it inherits in the walk's list
    std::string problem;        // empty for a page
};

// Walks a document's page tree once, in page order, as MuPDF reads it: a
// node of type /Pages (or, without a type, one with kids and no media box)
// is a branch, anything else a page. Every object is visited once and the
// depth is bounded, so a cyclic or bottomless tree ends, and no number the
// file states (such as /Count) is used. Each entry keeps its place: one that
// is no page, or cannot be read, becomes an entry with its problem. What
// the entries hold is taken from the budget as they are found.
class page_tree_walk {
public:
    page_tree_walk(const pdf_objects& objects, memory_budget& budget, reading_clock& clock)
        : objects_(objects), budget_(budget), clock_(clock) {
        inherited_.emplace_back();  // nothing inherited
    }

    std::vector<page_tree_entry> entries(fz_document* document) {
        std::vector<page_tree_entry> found;
        pdf_obj* root = nullptr;
        try {
            root = objects_.catalog_entry(document, PDF_NAME(Pages));
            if (root == nullptr || !objects_.is(root, pdf_is_dict)) {
                return found;  // a document without pages
            }
        } catch (const pdf_error&) {
            return found;
        }
        std::vector<pending_node> pending;
        pending.push_back({kept_object(objects_.context(), root), 0});
        while (!pending.empty()) {
            clock_.check();
            const pending_node next = std::move(pending.back());
            pending.pop_back();
            try {
                visit(next, pending, found);
            } catch (const reading_ended&) {
                throw;
            } catch (const pdf_error& failure) {
                found.push_back({{},
                                 0,
                                 "could not be read: its entry in the page tree is broken (" +
                                     mupdf_message_of(failure) + ")"});
            }
            if (found.size() > counted_) {
                take_from_budget(found.back());
            }
        }
        return found;
    }

    const inherited_attributes& inherited(std::size_t index) const { return inherited_[index]; }

private:
    struct pending_node {
        kept_object node;
        int depth = 0;
        std::size_t inherited = 0;
    };

    void take_from_budget(const page_tree_entry& entry) {
        ++counted_;
        if (!budget_.take(sizeof(page_tree_entry) + entry.problem.capacity())) {
            throw over_budget(std::string(objects_.place().file), budget_);
        }
    }

    // What MuPDF said, after the step that the error names.
    std::string mupdf_message_of(const pdf_error& failure) const {
        const std::string& problem = failure.problem();
        const std::string step = std::string(objects_.place().step) + ": ";
        return problem.starts_with(step) ? problem.substr(step.size()) : problem;
    }

    void visit(const pending_node& next, std::vector<pending_node>& pending,
               std::vector<page_tree_entry>& found) {
        pdf_obj* node = next.node.get();
        const bool is_root = next.depth == 0;
        if (next.depth > deepest_tree_level) {
            found.push_back({{},
                             0,
                             "could not be read: its entry nests deeper than " +
                                 with_thousands_separators(deepest_tree_level) +
                                 " levels in the page tree"});
            return;
        }
        if (!objects_.first_visit(node, visited_)) {
            found.push_back(
                {{}, 0, "could not be read: its entry repeats an earlier part of the page tree"});
            return;
        }
        if (!objects_.is(node, pdf_is_dict)) {
            found.push_back({{},
                             0,
                             "could not be read: its entry in the page tree is no page (a missing "
                             "or broken object)"});
            return;
        }
        pdf_obj* kids = objects_.get(node, PDF_NAME(Kids));
        if (!is_root && !is_branch(node, kids)) {
            found.push_back({next.node, next.inherited, {}});
            return;
        }
        const std::size_t inherited = inherit(node, next.inherited);
        for (int index = objects_.length(kids) - 1; index >= 0; --index) {
            pending.push_back({kept_object(objects_.context(), objects_.element(kids, index)),
                               next.depth + 1, inherited});
        }
    }

    bool is_branch(pdf_obj* node, pdf_obj* kids) const {
        pdf_obj* type = objects_.get(node, PDF_NAME(Type));
        if (type != nullptr) {
            return objects_.is_name(type, PDF_NAME(Pages));
        }
        return kids != nullptr && objects_.get(node, PDF_NAME(MediaBox)) == nullptr;
    }

    // The attributes below a branch: its own, else those above it.
    std::size_t inherit(pdf_obj* branch, std::size_t from_above) {
        inherited_attributes own = inherited_[from_above];
        bool has_own = false;
        const auto take = [&](kept_object& attribute, pdf_obj* key) {
            if (pdf_obj* value = objects_.get(branch, key)) {
                attribute = kept_object(objects_.context(), value);
                has_own = true;
            }
        };
        take(own.resources, PDF_NAME(Resources));
        take(own.media_box, PDF_NAME(MediaBox));
        take(own.crop_box, PDF_NAME(CropBox));
        take(own.rotate, PDF_NAME(Rotate));
        if (!has_own) {
            return from_above;
        }
        if (!budget_.take(sizeof(inherited_attributes))) {
            throw over_budget(std::string(objects_.place().file), budget_);
        }
        inherited_.push_back(std::move(own));
        return inherited_.size() - 1;
    }

    const pdf_objects& objects_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::set<int> visited_;
    std::vector<inherited_attributes> inherited_;
    // The entries found so far that were taken from the budget.
    std::size_t counted_ = 0;
};

// Replaces the document's page tree by one branch that holds the pages the
// walk found, in order, each with what it inherited: MuPDF then finds page n
// as the tree's n-th kid, in one step, whatever the file's tree was like.
// Returns each entry's index among those pages (nullopt for one that is no
// page).
std::vector<std::optional<int>> flatten_page_tree(const pdf_objects& objects, fz_document* document,
                                                  const std::vector<page_tree_entry>& entries,
                                                  const page_tree_walk& walk,
                                                  reading_clock& clock) {
    std::vector<std::optional<int>> page_numbers;
    fz_context* context = objects.context();
    ::pdf_document* pdf = objects.pdf_of(document);
    pdf_obj* catalog = objects.get(objects.trailer(document), PDF_NAME(Root));
    if (pdf == nullptr || catalog == nullptr) {
        return page_numbers;
    }
    const failure_place& place = objects.place();
    const kept_object branch = kept_object::adopt(
        context, call_mupdf(context, place, [&] { return pdf_new_dict(context, pdf, 3); }));
    const kept_object kids = kept_object::adopt(
        context, call_mupdf(context, place, [&] { return pdf_new_array(context, pdf, 8); }));
    pdf_obj* branch_object = branch.get();
    const kept_object branch_reference = kept_object::adopt(
        context,
        call_mupdf(context, place, [&] { return pdf_add_object(context, pdf, branch_object); }));
    int pages = 0;
    for (const page_tree_entry& entry : entries) {
        clock.check();
        if (!entry.problem.empty()) {
            page_numbers.emplace_back();
            continue;
        }
        pdf_obj* page = entry.page.get();
        // Only what a page draws is read, and the form from its field tree:
        // without its annotations, MuPDF loads no links (whose named
        // destinations it would look up in a name tree as deep as that
        // nests) and no widgets.
        objects.remove(page, PDF_NAME(Annots));
        const inherited_attributes& inherited = walk.inherited(entry.inherited);
        const auto give = [&](const kept_object& attribute, pdf_obj* key) {
            if (attribute.get() != nullptr && objects.get(page, key) == nullptr) {
                objects.put(page, key, attribute.get());
            }
        };
        give(inherited.resources, PDF_NAME(Resources));
        give(inherited.media_box, PDF_NAME(MediaBox));
        give(inherited.crop_box, PDF_NAME(CropBox));
        give(inherited.rotate, PDF_NAME(Rotate));
        objects.put(page, PDF_NAME(Parent), branch_reference.get());
        pdf_obj* kids_array = kids.get();
        call_mupdf(context, place, [&] { pdf_array_push(context, kids_array, page); });
        page_numbers.emplace_back(pages++);
    }
    const int count = pages;
    call_mupdf(context, place,
               [&] { pdf_dict_put(context, branch_object, PDF_NAME(Type), PDF_NAME(Pages)); });
    objects.put(branch_object, PDF_NAME(Kids), kids.get());
    call_mupdf(context, place,
               [&] { pdf_dict_put_int(context, branch_object, PDF_NAME(Count), count); });
    objects.put(catalog, PDF_NAME(Pages), branch_reference.get());
    return page_numbers;
}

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

    form_field_map read(fz_document* document) {
        form_field_map fields;
        pdf_obj* trailer = objects_.trailer(document);
        if (trailer == nullptr) {
            return fields;
        }
        pdf_obj* root = objects_.get(trailer, PDF_NAME(Root));
        pdf_obj* top_fields =
            objects_.get(objects_.get(root, PDF_NAME(AcroForm)), PDF_NAME(Fields));
        std::vector<pending_field> pending;
        push_children(top_fields, no_parent, 1, pending);
        std::set<int> visited;
        while (!pending.empty()) {
            clock_.check();
            const pending_field next = std::move(pending.back());
            pending.pop_back();
            if (next.depth > deepest_tree_level) {
                too_deep_ = true;
                continue;
            }
            pdf_obj* field = next.field.get();
            if (!objects_.first_visit(field, visited)) {
                continue;
            }
            const std::size_t node = add_name_node(next.parent, partial_name(field));
            pdf_obj* kids = objects_.get(field, PDF_NAME(Kids));
            if (has_child_fields(kids)) {
                push_children(kids, node, next.depth + 1, pending);
            } else {
                add_field(fields, field, node);
            }
        }
        return fields;
    }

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

    void take_from_budget(std::size_t bytes) const {
        if (!budget_.take(bytes)) {
            throw over_budget(std::string(objects_.place().file), budget_);
        }
    }

    std::size_t add_name_node(std::size_t parent, std::string partial) {
        take_from_budget(sizeof(name_node) + partial.size());
        const std::size_t node = names_.size();
        const std::size_t named_above = parent == no_parent ? no_parent : names_[parent].named;
        const std::size_t length_above = parent == no_parent ? 0 : names_[parent].name_length;
        if (partial.empty()) {
            names_.push_back({{}, named_above, no_parent, length_above});
        } else {
            const std::size_t length = length_above + (length_above > 0 ? 1 : 0) + partial.size();
            names_.push_back({std::move(partial), node, named_above, length});
        }
        return node;
    }

    void add_field(form_field_map& fields, pdf_obj* field, std::size_t node) {
        take_from_budget(sizeof(form_field) + names_[node].name_length);
        form_field read{qualified_name(node), value_text(objects_.get(field, PDF_NAME(V))),
                        value_text(objects_.get(field, PDF_NAME(DV)))};
        take_from_budget((read.value ? read.value->size() : 0) +
                         (read.default_value ? read.default_value->size() : 0));
        fields.add(std::move(read));
    }

    // The partial names from the root down, the empty ones left out, joined
    // by ".": built from the end, one named field at a time.
    std::string qualified_name(std::size_t node) const {
        std::string name(names_[node].name_length, '.');
        std::size_t end = name.size();
        for (std::size_t at = names_[node].named; at != no_parent; at = names_[at].named_above) {
            const std::string& partial = names_[at].partial;
            end -= partial.size();
            name.replace(end, partial.size(), partial);
            end = end > 0 ? end - 1 : 0;
        }
        return name;
    }

    // A kid is a field when it has a partial name or kids of its own; the
    // other kids are the widgets of their parent.
    bool is_field(pdf_obj* kid) const {
        return objects_.get(kid, PDF_NAME(T)) != nullptr ||
               objects_.get(kid, PDF_NAME(Kids)) != nullptr;
    }

    bool has_child_fields(pdf_obj* kids) const {
        const int count = objects_.length(kids);
        for (int index = 0; index < count; ++index) {
            clock_.check();
            if (is_field(objects_.element(kids, index))) {
                return true;
            }
        }
        return false;
    }

    void push_children(pdf_obj* kids, std::size_t parent, int depth,
                       std::vector<pending_field>& pending) const {
        for (int index = objects_.length(kids) - 1; index >= 0; --index) {
            clock_.check();
            pdf_obj* kid = objects_.element(kids, index);
            if (objects_.is(kid, pdf_is_dict) && is_field(kid)) {
                pending.push_back({kept_object(objects_.context(), kid), parent, depth});
            }
        }
    }

    std::string partial_name(pdf_obj* field) const {
        pdf_obj* partial = objects_.get(field, PDF_NAME(T));
        return objects_.is(partial, pdf_is_string) ? objects_.text_of(partial) : std::string();
    }

    // A value as text: strings decoded to UTF-8, names as their text, numbers
    // in decimal, an array (the choices of a list) as its elements joined by
    // ", ". Absent for nothing and for values that have no text
    // (dictionaries, streams, arrays within the array).
    std::optional<std::string> value_text(pdf_obj* value) const {
        if (objects_.is(value, pdf_is_array)) {
            return joined_elements(value);
        }
        return single_value_text(value);
    }

    std::optional<std::string> single_value_text(pdf_obj* value) const {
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

    // Each element's text is taken from the budget as it is joined.
    std::string joined_elements(pdf_obj* array) const {
        std::string joined;
        const int count = objects_.length(array);
        for (int index = 0; index < count; ++index) {
            clock_.check();
            if (const auto text = single_value_text(objects_.element(array, index))) {
                take_from_budget(text->size() + 2);
                joined += joined.empty() ? *text : ", " + *text;
            }
        }
        return joined;
    }

    static std::string decimal(float value) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return std::string(digits, end);
    }

    pdf_objects objects_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::vector<name_node> names_;
    bool too_deep_ = false;
};

// The most levels that a page's resources may nest: a form or a pattern
// with resources of its own is a level below the resources that name it.
// MuPDF walks them recursively when it loads a page (and draws them so);
// producers nest a few levels, and MuPDF draws no more than some dozens.
constexpr std::size_t deepest_resource_level = 256;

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
    bool too_deep(const pdf_objects& objects, pdf_obj* page) {
        std::vector<level> open;  // the chain being walked, from the page down
        open.push_back(opened(objects, page));
        while (true) {
            clock_.check();
            level& current = open.back();
            if (current.next < current.below.size()) {
                pdf_obj* below = current.below[current.next++].get();
                const std::optional<int> number = objects.number_of(below);
                if (const int measured = depth_of(number)) {
                    current.deepest_below = std::max(current.deepest_below, measured);
                } else if (!number || !walking_.contains(*number)) {
                    if (open.size() == deepest_resource_level) {
                        close_all(open);
                        return true;
                    }
                    open.push_back(opened(objects, below));
                }
                continue;
            }
            const int depth = current.deepest_below + 1;
            close(current, depth);
            open.pop_back();
            if (open.empty()) {
                return false;
            }
            open.back().deepest_below = std::max(open.back().deepest_below, depth);
        }
    }

private:
    // An object whose resources are being measured: a page, a form or a
    // pattern.
    struct level {
        std::optional<int> number;
        std::vector<kept_object> below;  // the patterns and forms of its resources
        std::size_t next = 0;
        int deepest_below = 0;
    };

    level opened(const pdf_objects& objects, pdf_obj* holder) {
        level opened{objects.number_of(holder), {}, 0, 0};
        if (opened.number) {
            walking_.insert(*opened.number);
        }
        pdf_obj* resources = objects.get(holder, PDF_NAME(Resources));
        for (pdf_obj* kind : {PDF_NAME(Pattern), PDF_NAME(XObject)}) {
            pdf_obj* named = objects.get(resources, kind);
            const int count = objects.entry_count(named);
            for (int index = 0; index < count; ++index) {
                clock_.check();
                pdf_obj* value = objects.entry_value(named, index);
                if (objects.is(value, pdf_is_dict)) {
                    opened.below.emplace_back(objects.context(), value);
                }
            }
        }
        return opened;
    }

    // The measured depth of an object; 0 when it is not measured.
    int depth_of(std::optional<int> number) const {
        if (!number) {
            return 0;
        }
        const auto measured = depth_by_number_.find(*number);
        return measured == depth_by_number_.end() ? 0 : measured->second;
    }

    void close(const level& measured, int depth) {
        if (!measured.number) {
            return;
        }
        walking_.erase(*measured.number);
        if (!budget_.take(sizeof(std::pair<const int, int>) + 4 * sizeof(void*))) {
            throw over_budget(path_, budget_);
        }
        depth_by_number_.emplace(*measured.number, depth);
    }

    void close_all(const std::vector<level>& open) {
        for (const level& each : open) {
            if (each.number) {
                walking_.erase(*each.number);
            }
        }
    }

    const std::string& path_;
    memory_budget& budget_;
    reading_clock& clock_;
    std::map<int, int> depth_by_number_;
    std::set<int> walking_;
};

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

// Holds this thread's log lines in `lines` while it lives, each taken from
// the budget; MuPDF's pending warnings are flushed into them before it ends.
class holding_log_lines {
public:
    holding_log_lines(fz_context* context, held_log_lines& lines, memory_budget& budget)
        : context_(context), previous_(lines_being_held) {
        lines_being_held = {&lines, &budget};
    }
    ~holding_log_lines() {
        fz_flush_warnings(context_);
        lines_being_held = previous_;
    }
    holding_log_lines(const holding_log_lines&) = delete;
    holding_log_lines& operator=(const holding_log_lines&) = delete;

private:
    fz_context* context_;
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
            const holding_log_lines hold(context_, state_.opening_lines, budget_);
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
        log_or_hold(damage_log(), logging::level::warning,
                    printable(shown_path(state_.path)) +
                        ": the file is damaged and was repaired; some of its pages may be missing");
    }

    void read_form_fields() {
        const holding_log_lines hold(context_, state_.form_lines, budget_);
        try {
            form_reader reader(context_, state_.path, budget_, clock_);
            state_.form_fields = reader.read(document_.get());
            if (reader.left_out_deep_fields()) {
                log_or_hold(damage_log(), logging::level::warning,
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
            const holding_log_lines hold(context_, lines, budget_);
            log_or_hold(mupdf_log(), logging::level::debug,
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
            log_or_hold(damage_log(), logging::level::warning,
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
        const holding_log_lines hold(context_, state_.page_lines.back(), budget_);
        log_or_hold(damage_log(), logging::level::warning,
                    printable(shown_path(state_.path)) + ": " +
                        with_thousands_separators(unreadable - unreadable_pages_logged) +
                        " more pages could not be read; they are read as pages without text");
    }

    pdf_document_state& state_;
    fz_context* context_;
    memory_budget& budget_;
    const reading_limits& limits_;
    reading_clock clock_;
    resource_nesting resources_;
    document_owner document_;
    std::vector<page_tree_entry> entries_;
};

}  // namespace

std::string memory_size_text(std::size_t bytes) {
    struct unit {
        std::size_t size;
        const char* name;
    };
    constexpr unit units[] = {{std::size_t{1} << 30, "GiB"}, {1 << 20, "MiB"}, {1 << 10, "KiB"}};
    for (const unit& each : units) {
        if (bytes >= each.size) {
            const double amount = static_cast<double>(bytes) / static_cast<double>(each.size);
            char text[48];
            std::snprintf(text, sizeof text, "%.4g %s", amount, each.name);
            return text;
        }
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string seconds_text(std::chrono::milliseconds duration) {
    char text[48];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

void reading_cancellation::cancel() {
    cancelled_.store(true, std::memory_order_release);
    extraction_watchdog::instance().wake();
}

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

pdf_document::pdf_document(prepared_pdf&& prepared) : state_(std::move(prepared.state_)) {
    write_held_lines(state_->opening_lines);
    if (state_->failure) {
        std::rethrow_exception(state_->failure);
    }
}

namespace {
thread_local spent_document_sink* spent_sink_of_this_thread = nullptr;
}  // namespace

spent_document_sink* set_spent_document_sink(spent_document_sink* sink) noexcept {
    return std::exchange(spent_sink_of_this_thread, sink);
}

pdf_document::~pdf_document() {
    if (state_ && spent_sink_of_this_thread != nullptr) {
        prepared_pdf spent;
        spent.state_ = std::move(state_);
        spent_sink_of_this_thread->take_spent(std::move(spent));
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
