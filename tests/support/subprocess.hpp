// Runs a program with arguments (no shell), in a given working directory,
// and collects its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temporary_directory.hpp"

extern char** environ;

namespace sorvanta::testing {

struct program_result {
    int exit_status = -1;
    std::string standard_output;
    std::string standard_error;
};

inline program_result run_program(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::filesystem::path& working_directory) {
    temporary_directory outputs;
    const std::string output_file = (outputs.path() / "stdout").string();
    const std::string error_file = (outputs.path() / "stderr").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // posix_spawn has no portable way to set the child's directory; the
    // parent's is switched around the spawn and put back at once.
    const auto previous_directory = std::filesystem::current_path();
    std::filesystem::current_path(working_directory);
    pid_t child = 0;
    const int spawn_error =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(previous_directory);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        throw std::runtime_error("Cannot start " + program.string());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("Lost track of " + program.string());
    }
    program_result result;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_output = read_file(outputs.path() / "stdout");
    result.standard_error = read_file(outputs.path() / "stderr");
    return result;
}

}  // namespace sorvanta::testing
