#include "organizer_foundations/mapping/mapping_file.hpp"

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "base/file_error.hpp"
#include "base/platform.hpp"
#include "base/text_utilities.hpp"
#include "base/utf8_path.hpp"
#include "organizer_foundations/mapping/mapping_location.hpp"

namespace sorvanta {
namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ";
// a practice needs only the reason and the place.
std::string parser_reason(const nlohmann::json::exception& error) {
    const std::string message = error.what();
    const std::size_t bracket_end = message.find("] ");
    if (starts_with(message, "[") && bracket_end != std::string::npos) {
        return message.substr(bracket_end + 2);
    }
    return message;
}

// A mapping nested deeper than any real one is refused while it is parsed:
// the copies and comparisons of a document recurse once per level.
struct too_deep {};

// Builds a mapping document from the parser's events. A member is appended
// to its object without a search of the members before it (the library's
// own object parser searches them all, which grows with the square of the
// members); a key that repeats keeps its first place and takes the last
// value, as the library's parser has it.
class mapping_builder final : public nlohmann::json_sax<mapping_document> {
public:
    mapping_document take() { return std::move(root_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(mapping_document::binary(value)); }

    bool start_object(std::size_t) override { return open(mapping_document::object()); }
    bool key(string_t& value) override {
        open_.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(mapping_document::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        failure_ = parser_reason(error);
        return false;
    }

    // Why the text is not JSON, once the parse has failed.
    const std::string& failure() const { return failure_; }

private:
    using members = mapping_document::object_t::Container;
    // Objects with more members than this find a repeated key through an index.
    static constexpr std::size_t members_searched = 16;

    struct open_value {
        mapping_document* value;
        std::string key;  // of the member to come, in an object
        std::unordered_map<std::string, std::size_t> member_index;
    };

    bool open(mapping_document empty) {
        if (open_.size() >= deepest_mapping_level) {
            throw too_deep{};
        }
        open_.push_back({add_value(std::move(empty)), {}, {}});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    bool add(mapping_document value) {
        add_value(std::move(value));
        return true;
    }

    mapping_document* add_value(mapping_document value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        open_value& parent = open_.back();
        if (parent.value->is_array()) {
            auto& elements = parent.value->get_ref<mapping_document::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        members& object = parent.value->get_ref<mapping_document::object_t&>();
        if (const auto index = member_of(parent, object)) {
            object[*index].second = std::move(value);
            return &object[*index].second;
        }
        object.emplace_back(parent.key, std::move(value));
        if (!parent.member_index.empty() || object.size() > members_searched) {
            index_members(parent, object);
        }
        return &object.back().second;
    }

    // The index of the member of parent's pending key, if it is there.
    static std::optional<std::size_t> member_of(const open_value& parent, const members& object) {
        if (!parent.member_index.empty()) {
            const auto found = parent.member_index.find(parent.key);
            return found == parent.member_index.end() ? std::nullopt
                                                      : std::optional<std::size_t>(found->second);
        }
        for (std::size_t index = 0; index < object.size(); ++index) {
            if (object[index].first == parent.key) {
                return index;
            }
        }
        return std::nullopt;
    }

    static void index_members(open_value& parent, const members& object) {
        if (parent.member_index.empty()) {
            for (std::size_t index = 0; index < object.size(); ++index) {
                parent.member_index.emplace(object[index].first, index);
            }
        } else {
            parent.member_index.emplace(object.back().first, object.size() - 1);
        }
    }

    mapping_document root_;
    std::vector<open_value> open_;
    std::string failure_;
};

mapping_document parse_mapping(const std::string& content, const std::string& shown_name) {
    mapping_builder builder;
    bool parsed = false;
    try {
        parsed = mapping_document::sax_parse(content, &builder);
    } catch (const too_deep&) {
        throw mapping_error(shown_name, "the mapping file nests deeper than " +
                                            std::to_string(deepest_mapping_level) + " levels");
    }
    if (!parsed) {
        throw mapping_error(shown_name, "not valid JSON: " + builder.failure());
    }
    return builder.take();
}

// A mapping file as it was parsed, with the size and time of change of the
// file it was parsed from.
struct parsed_mapping {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    std::shared_ptr<const mapping_document> document;
};

struct parsed_mappings {
    std::mutex lock;
    std::map<std::filesystem::path, parsed_mapping> by_path;
};

parsed_mappings& parsed() {
    static parsed_mappings instance;
    return instance;
}

[[noreturn]] void refuse_as_too_large(const std::string& shown_name) {
    throw mapping_error(shown_name, "the mapping file is larger than " +
                                        std::to_string(largest_mapping_file >> 20) +
                                        " MiB, which no mapping file needs");
}

// "a folder", "a FIFO (a named pipe)": what an entry is that is no file.
std::string kind_of_entry(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory:
            return "a folder";
        case std::filesystem::file_type::fifo:
            return "a FIFO (a named pipe)";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return "a device";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "no regular file";
    }
}

// Why the entry at path is no file a run can read, or nullopt when it is a
// regular file (after following its links). Nothing is opened: a FIFO or a
// device would keep the run waiting, or reading forever.
std::optional<std::string> entry_problem(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status entry = std::filesystem::symlink_status(path, error);
    if (entry.type() == std::filesystem::file_type::not_found) {
        return "the mapping file does not exist";
    }
    if (error) {
        return "the mapping file cannot be looked at: " + error.message();
    }
    const std::filesystem::file_status target = std::filesystem::status(path, error);
    std::string link;
    if (std::filesystem::is_symlink(entry)) {
        if (error == std::errc::too_many_symbolic_link_levels) {
            return "the mapping file is a link that leads to itself (" + error.message() + ")";
        }
        std::error_code unread;
        link = "the mapping file is a link to " +
               shown_path(std::filesystem::read_symlink(path, unread)) + ", ";
        if (target.type() == std::filesystem::file_type::not_found) {
            return link + "which does not exist";
        }
    }
    if (error) {
        return "the mapping file cannot be looked at: " + error.message();
    }
    if (std::filesystem::is_regular_file(target)) {
        return std::nullopt;
    }
    const std::string kind = kind_of_entry(target.type());
    return link.empty() ? "the mapping file is " + kind + ", not a file"
                        : link + "which is " + kind + ", not a file";
}

// The whole content of a regular file, up to the largest size (one that grew
// past it since it was measured is refused too); throws input_error naming
// it and the system's reason when it cannot be read.
std::string file_content(const std::filesystem::path& path, const std::string& shown_name) {
    const auto refuse = [&shown_name](int error_number) {
        throw mapping_error(shown_name, "the mapping file cannot be read: " +
                                            std::generic_category().message(error_number));
    };
    errno = 0;
    std::FILE* file = platform::open_file(path, "rb");
    if (file == nullptr) {
        refuse(errno != 0 ? errno : EIO);
    }
    std::string content;
    char chunk[65536];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        content.append(chunk, count);
        if (content.size() > largest_mapping_file) {
            std::fclose(file);
            refuse_as_too_large(shown_name);
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int error_number = errno;
    std::fclose(file);
    if (failed) {
        refuse(error_number != 0 ? error_number : EIO);
    }
    return content;
}

// The file parsed and checked; throws input_error naming it.
std::shared_ptr<const mapping_document> read_mapping(const std::filesystem::path& path,
                                                     const std::string& shown_name) {
    // Read whole first: parsing from memory is several times faster than
    // from a stream.
    const std::string content = file_content(path, shown_name);
    auto document = std::make_shared<mapping_document>(parse_mapping(content, shown_name));
    if (!document->is_object()) {
        throw mapping_error(shown_name, "the mapping file must hold one JSON object of sections");
    }
    if (document->empty()) {
        throw mapping_error(shown_name, "the mapping file has no sections");
    }
    return document;
}

}  // namespace

mapping_document load_mapping_file(std::string_view file_name) {
    return load_mapping_file_at(mapping_file_in_use(file_name).path);
}

mapping_document load_mapping_file_at(const std::filesystem::path& path) {
    const std::string shown_name = utf8_from_path(path);
    if (const auto problem = entry_problem(path)) {
        throw mapping_error(shown_name, *problem);
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::filesystem::file_time_type changed = std::filesystem::last_write_time(path, error);
    if (error) {
        throw mapping_error(shown_name, "the mapping file cannot be read: " + error.message());
    }
    if (size > largest_mapping_file) {
        refuse_as_too_large(shown_name);
    }
    auto& cache = parsed();
    {
        const std::lock_guard guard(cache.lock);
        const auto found = cache.by_path.find(path);
        if (found != cache.by_path.end() && found->second.size == size &&
            found->second.changed == changed) {
            return *found->second.document;
        }
    }
    auto document = read_mapping(path, shown_name);
    const std::lock_guard guard(cache.lock);
    cache.by_path[path] = {size, changed, document};
    return *document;
}

bool is_truthy(const mapping_document& value) {
    if (value.is_null()) {
        return false;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return value.get<long long>() != 0;
    }
    if (value.is_number_float()) {
        return value.get<double>() != 0.0;
    }
    if (value.is_string()) {
        return !value.get_ref<const std::string&>().empty();
    }
    return !value.empty();  // arrays and objects
}

std::string required_text_member(const mapping_document& object, std::string_view key,
                                 std::string_view where) {
    const std::string key_text(key);
    if (!object.is_object() || !object.contains(key_text)) {
        throw mapping_error(std::string(where), "has no \"" + key_text + "\"");
    }
    const auto& value = object.at(key_text);
    if (!value.is_string()) {
        throw mapping_error(std::string(where), "\"" + key_text + "\" is not a text");
    }
    return value.get<std::string>();
}

}  // namespace sorvanta
