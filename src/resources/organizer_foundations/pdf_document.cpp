#include "pdf_document.hpp"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "logging.hpp"
#include "text_utilities.hpp"
#include "utf8_path.hpp"

namespace sorvanta {
namespace {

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

// While a document is read, this thread's log lines go here instead of the
// log; nullptr otherwise.
thread_local held_log_lines* lines_being_held = nullptr;

void log_or_hold(const logging::logger& log, logging::level level, std::string message) {
    if (!log.is_enabled_for(level)) {
        return;
    }
    if (lines_being_held != nullptr) {
        lines_being_held->push_back({&log, level, std::move(message)});
    } else {
        log.log(level, message);
    }
}

extern "C" void log_mupdf_message(void* /*user*/, const char* message) {
    try {
        log_or_hold(mupdf_log(), logging::level::debug, message);
    } catch (...) {
        // MuPDF calls this from C; nothing may escape.
    }
}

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

// The MuPDF context of one document, owned: without locks, since it serves
// one document only and so one thread at a time. Its messages go to
// log_mupdf_message. Shared by the owners of everything made with it, so it
// is dropped last.
class mupdf_context {
public:
    // Throws std::runtime_error when MuPDF cannot make the context.
    mupdf_context() : context_(fz_new_context(nullptr, nullptr, mupdf_store_limit)) {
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

private:
    fz_context* context_;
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

// Reads PDF objects through MuPDF, each access a checked call: a broken
// object fails with the file named.
class pdf_objects {
public:
    pdf_objects(fz_context* context, const std::string& path, std::string_view step)
        : context_(context), place_{path, step, {}} {}

    // The document's trailer; nullptr for a document that is not a PDF.
    pdf_obj* trailer(fz_document* document) const {
        fz_context* context = context_;
        ::pdf_document* pdf =
            call_mupdf(context, place_, [&] { return pdf_specifics(context, document); });
        if (pdf == nullptr) {
            return nullptr;
        }
        return call_mupdf(context, place_, [&] { return pdf_trailer(context, pdf); });
    }

    pdf_obj* get(pdf_obj* dictionary, pdf_obj* key) const {
        fz_context* context = context_;
        return call_mupdf(context, place_, [&] { return pdf_dict_get(context, dictionary, key); });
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

    // True the first time an indirect object is seen; direct objects cannot
    // recur, so they are always new.
    bool first_visit(pdf_obj* object, std::set<int>& visited) const {
        if (!is(object, pdf_is_indirect)) {
            return true;
        }
        fz_context* context = context_;
        const int number = call_mupdf(context, place_, [&] { return pdf_to_num(context, object); });
        return visited.insert(number).second;
    }

private:
    fz_context* context_;
    failure_place place_;
};

// Counts the pages that the page tree really holds, up to `wanted`, walking
// it as MuPDF does when it looks a page up: a node of type /Pages (or, without
// a type, one with kids and no media box) is a branch, anything else a page.
// Every object is visited once, so a cyclic tree ends and no number read
// from the file sizes anything. A node that cannot be read is passed over.
int count_page_tree(const pdf_objects& objects, fz_document* document, int wanted) {
    pdf_obj* root_pages = nullptr;
    try {
        pdf_obj* trailer = objects.trailer(document);
        root_pages = objects.get(objects.get(trailer, PDF_NAME(Root)), PDF_NAME(Pages));
    } catch (const pdf_error&) {
        return 0;
    }
    int pages = 0;
    std::vector<std::pair<pdf_obj*, bool>> pending{{root_pages, true}};
    std::set<int> visited;
    while (!pending.empty() && pages < wanted) {
        const auto [node, is_root] = pending.back();
        pending.pop_back();
        try {
            if (!objects.first_visit(node, visited) || !objects.is(node, pdf_is_dict)) {
                continue;
            }
            pdf_obj* kids = objects.get(node, PDF_NAME(Kids));
            pdf_obj* type = objects.get(node, PDF_NAME(Type));
            const bool branch =
                is_root || (type != nullptr ? objects.is_name(type, PDF_NAME(Pages))
                                            : kids != nullptr &&
                                                  objects.get(node, PDF_NAME(MediaBox)) == nullptr);
            if (!branch) {
                ++pages;
                continue;
            }
            for (int index = objects.length(kids) - 1; index >= 0; --index) {
                pending.emplace_back(objects.element(kids, index), false);
            }
        } catch (const pdf_error&) {
            // An unreadable node holds no page that can be read.
        }
    }
    return pages;
}

// Reads the terminal fields of the AcroForm field tree, depth first in the
// document's order. Every object is visited once, so a cyclic tree ends.
class form_reader {
public:
    form_reader(fz_context* context, const std::string& path)
        : objects_(context, path, "its form fields cannot be read") {}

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
        push_children(top_fields, "", pending);
        std::set<int> visited;
        while (!pending.empty()) {
            const pending_field next = std::move(pending.back());
            pending.pop_back();
            if (!objects_.first_visit(next.field, visited)) {
                continue;
            }
            const std::string name = qualified_name(next.parent_name, partial_name(next.field));
            pdf_obj* kids = objects_.get(next.field, PDF_NAME(Kids));
            if (has_child_fields(kids)) {
                push_children(kids, name, pending);
            } else {
                fields.add({name, value_text(objects_.get(next.field, PDF_NAME(V))),
                            value_text(objects_.get(next.field, PDF_NAME(DV)))});
            }
        }
        return fields;
    }

private:
    struct pending_field {
        pdf_obj* field;
        std::string parent_name;
    };

    // A kid is a field when it has a partial name or kids of its own; the
    // other kids are the widgets of their parent.
    bool is_field(pdf_obj* kid) const {
        return objects_.get(kid, PDF_NAME(T)) != nullptr ||
               objects_.get(kid, PDF_NAME(Kids)) != nullptr;
    }

    bool has_child_fields(pdf_obj* kids) const {
        const int count = objects_.length(kids);
        for (int index = 0; index < count; ++index) {
            if (is_field(objects_.element(kids, index))) {
                return true;
            }
        }
        return false;
    }

    void push_children(pdf_obj* kids, const std::string& parent_name,
                       std::vector<pending_field>& pending) const {
        for (int index = objects_.length(kids) - 1; index >= 0; --index) {
            pdf_obj* kid = objects_.element(kids, index);
            if (objects_.is(kid, pdf_is_dict) && is_field(kid)) {
                pending.push_back({kid, parent_name});
            }
        }
    }

    std::string partial_name(pdf_obj* field) const {
        pdf_obj* partial = objects_.get(field, PDF_NAME(T));
        return objects_.is(partial, pdf_is_string) ? objects_.text_of(partial) : std::string();
    }

    static std::string qualified_name(const std::string& parent_name, const std::string& partial) {
        if (parent_name.empty()) {
            return partial;
        }
        if (partial.empty()) {
            return parent_name;
        }
        return parent_name + "." + partial;
    }

    // A value as text: strings decoded to UTF-8, names as their text, numbers
    // in decimal, an array as its elements joined by ", ". Absent for nothing
    // and for values that have no text (dictionaries, streams).
    std::optional<std::string> value_text(pdf_obj* value) const {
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
        if (objects_.is(value, pdf_is_array)) {
            return joined_elements(value);
        }
        return std::nullopt;
    }

    std::string joined_elements(pdf_obj* array) const {
        std::string joined;
        const int count = objects_.length(array);
        for (int index = 0; index < count; ++index) {
            if (const auto text = value_text(objects_.element(array, index))) {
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
    int page_count = 0;
    // One per page, in page order; never sized from a count the file states.
    std::vector<std::unique_ptr<pdf_page_text>> pages;
    // Written, and emptied, at each page's first request.
    std::vector<held_log_lines> page_lines;
    std::optional<form_field_map> form_fields;
    std::exception_ptr form_failure;
    held_log_lines form_lines;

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

// Holds this thread's log lines in `lines` while it lives; MuPDF's pending
// warnings are flushed into them before it ends.
class holding_log_lines {
public:
    holding_log_lines(fz_context* context, held_log_lines& lines)
        : context_(context), previous_(lines_being_held) {
        lines_being_held = &lines;
    }
    ~holding_log_lines() {
        fz_flush_warnings(context_);
        lines_being_held = previous_;
    }
    holding_log_lines(const holding_log_lines&) = delete;
    holding_log_lines& operator=(const holding_log_lines&) = delete;

private:
    fz_context* context_;
    held_log_lines* previous_;
};

// What MuPDF cannot be given: it would wait forever on a FIFO or a device,
// and it reads a directory or an empty file as a damaged PDF. Links are
// followed; a path that does not exist is left for MuPDF to report.
void check_regular_file(const std::string& path) {
    const auto refuse = [&path](const char* cause) {
        throw pdf_error(path, std::string("cannot be opened as a PDF: ") + cause, std::nullopt);
    };
    std::error_code error;
    const std::filesystem::path file = path_from_utf8(path);
    const std::filesystem::file_status status = std::filesystem::status(file, error);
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
    const char* file_name = path.c_str();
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

stext_owner extract_page_text(const std::shared_ptr<mupdf_context>& owner, fz_document* document,
                              const std::string& path, int page_index) {
    fz_context* context = owner->get();
    const failure_place place{path, "cannot be read", page_index};
    const page_owner page(
        call_mupdf(context, place, [&] { return fz_load_page(context, document, page_index); }),
        {owner});
    fz_page* loaded = page.get();
    fz_stext_options options{};
    options.flags = text_extraction_flags;
    const fz_stext_options* chosen = &options;
    return stext_owner(
        call_mupdf(context, place,
                   [&] { return fz_new_stext_page_from_page(context, loaded, chosen); }),
        {owner});
}

bool was_repaired(fz_context* context, fz_document* document, const std::string& path) {
    const failure_place place{path, "cannot be read", {}};
    ::pdf_document* pdf =
        call_mupdf(context, place, [&] { return pdf_specifics(context, document); });
    return pdf != nullptr &&
           call_mupdf(context, place, [&] { return pdf_was_repaired(context, pdf); }) != 0;
}

// The pages a reader can ask for: those the page tree holds, never more
// than the document claims. A claim beyond what the tree holds (a damaged or
// hostile file) is told, not trusted.
int readable_page_count(fz_context* context, fz_document* document, const std::string& path) {
    const int claimed = call_mupdf(context, {path, "its pages cannot be counted", {}},
                                   [&] { return fz_count_pages(context, document); });
    const pdf_objects objects(context, path, "its page tree cannot be read");
    // One page more than claimed tells a tree that holds more.
    const int wanted = claimed < std::numeric_limits<int>::max() ? claimed + 1 : claimed;
    const int found = count_page_tree(objects, document, wanted);
    const std::string claim =
        path + ": says it has " + std::to_string(claimed) + (claimed == 1 ? " page" : " pages");
    if (found < claimed) {
        log_or_hold(damage_log(), logging::level::warning,
                    claim + ", but only " + std::to_string(found) +
                        " can be found; some of its pages may be missing");
    } else if (found > claimed) {
        log_or_hold(damage_log(), logging::level::warning,
                    claim + ", but holds more; some of its pages may be missing");
    }
    return std::min(claimed, found);
}

// Reads a whole document into `state`, step by step, each step's log lines
// held in the state for that step.
class document_reading {
public:
    // The state names the path and holds the context to read with.
    explicit document_reading(pdf_document_state& state)
        : state_(state), context_(state.context->get()) {}

    void read() {
        {
            const holding_log_lines hold(context_, state_.opening_lines);
            document_ = open_pdf(state_.context, state_.path);
            report_repair();
            state_.page_count = readable_page_count(context_, document_.get(), state_.path);
            report_repair();
        }
        read_form_fields();
        for (int page_index = 0; page_index < state_.page_count; ++page_index) {
            read_page(page_index);
        }
        // The page texts hold what they need (their fonts, images): the
        // parsed file and the store's copies can go.
        document_.reset();
        fz_empty_store(context_);
    }

private:
    // Logs once that the file was damaged, as soon as MuPDF has repaired it
    // (at opening or later, when a broken object is first read).
    void report_repair() {
        if (repair_reported_ || !was_repaired(context_, document_.get(), state_.path)) {
            return;
        }
        repair_reported_ = true;
        log_or_hold(damage_log(), logging::level::warning,
                    state_.path +
                        ": the file is damaged and was repaired; some of its pages may be missing");
    }

    void read_form_fields() {
        const holding_log_lines hold(context_, state_.form_lines);
        try {
            state_.form_fields = form_reader(context_, state_.path).read(document_.get());
        } catch (const pdf_error&) {
            state_.form_failure = std::current_exception();
        }
        report_repair();
    }

    void read_page(int page_index) {
        held_log_lines lines;
        stext_owner text;
        {
            const holding_log_lines hold(context_, lines);
            log_or_hold(
                mupdf_log(), logging::level::debug,
                state_.path + ": extracting the text of page " + std::to_string(page_index + 1));
            try {
                text = extract_page_text(state_.context, document_.get(), state_.path, page_index);
            } catch (const pdf_error& failure) {
                // One unreadable page must not cost the others: it reads as a
                // page without text, and the log says which one is missing.
                log_or_hold(damage_log(), logging::level::warning,
                            failure.file() + ": " + failure.problem() + "; the page is left out");
            }
            report_repair();
        }
        // The lookups all read the dictionary: build it here, where the page
        // is read, which may be a helper thread.
        state_.add_page(std::move(text), std::move(lines)).dictionary();
    }

    pdf_document_state& state_;
    fz_context* context_;
    document_owner document_;
    bool repair_reported_ = false;
};

}  // namespace

prepared_pdf::prepared_pdf(std::string path) noexcept
    : state_(std::make_unique<pdf_document_state>()) {
    state_->path = std::move(path);
    try {
        state_->context = std::make_shared<mupdf_context>();
        document_reading(*state_).read();
    } catch (...) {
        state_->failure = std::current_exception();
    }
}

prepared_pdf::~prepared_pdf() = default;
prepared_pdf::prepared_pdf(prepared_pdf&&) noexcept = default;

const std::string& prepared_pdf::path() const {
    return state_->path;
}
prepared_pdf& prepared_pdf::operator=(prepared_pdf&&) noexcept = default;

pdf_document::pdf_document(std::string path) : pdf_document(prepared_pdf(std::move(path))) {}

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
    return state_->page_count;
}

const pdf_page_text& pdf_document::page_text(int page_index) const& {
    if (page_index < 0 || page_index >= state_->page_count) {
        throw std::out_of_range(state_->path + ": has no page index " + std::to_string(page_index));
    }
    const auto index = static_cast<std::size_t>(page_index);
    write_held_lines(state_->page_lines[index]);
    return *state_->pages[index];
}

const form_field_map& pdf_document::form_fields() const& {
    write_held_lines(state_->form_lines);
    if (state_->form_failure) {
        std::rethrow_exception(state_->form_failure);
    }
    return *state_->form_fields;
}

}  // namespace sorvanta
