// Which mapping file a reader loads. The shipped files lie in the program's
// own "mappings" folder; a practice keeps its own, named as the shipped
// ones, in its mapping folder, and a file there is used instead of the
// shipped one of that name. An update of the program replaces the shipped
// files only, so a practice's fitted mapping survives it.
//
// The practice's folder is "sorvanta/mappings" in the user's configuration
// folder ($XDG_CONFIG_HOME, by default ~/.config; %APPDATA% on Windows),
// unless another folder is chosen for the process (the command line's
// --mappings, a firm's shared folder). A file that the folder does not have
// falls back to the shipped one.
//
// Safe to call from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

enum class mapping_origin { practice, shipped };

struct mapping_file_location {
    std::filesystem::path path;
    mapping_origin origin;
};

// "the practice's" or "the shipped one", as the log and the command line
// say it.
std::string origin_text(mapping_origin origin);

// The folder of the shipped mapping files.
std::filesystem::path shipped_mapping_directory();

// The practice's folder: the one chosen for the process, else the user's
// configuration folder's; nullopt when the environment names no home for
// the user's configuration. The folder need not exist.
std::optional<std::filesystem::path> practice_mapping_directory();

// Chooses the practice's folder for the rest of the process (nullopt: the
// user's configuration folder's again).
void choose_practice_mapping_directory(std::optional<std::filesystem::path> directory);

// The file a reader loads as file_name ("cch.json"): the practice folder's
// when the folder has an entry of that name, even one that is broken or no
// file (its load then fails naming it, rather than quietly reading the
// shipped file), else the shipped one.
mapping_file_location mapping_file_in_use(std::string_view file_name);

}  // namespace sorvanta
