// Calls to MuPDF for the PDF layer (see pdf_document.hpp): the one wrapper
// that every call that may fail goes through, and the reader of PDF objects
// built on it. Internal to the foundations.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "organizer_foundations/pdf/pdf_document.hpp"

namespace sorvanta::pdf_reading {

// The step that a MuPDF call belongs to, for the error it may raise.
struct failure_place {
    std::string_view file;  // empty while no document is concerned
    std::string_view step;
    std::optional<int> page_index;
};

[[noreturn]] inline void throw_caught(fz_context* context, const failure_place& place) {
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

}  // namespace sorvanta::pdf_reading
