// The desktop's opener as the window uses it: where the desktop has no
// program to open a list or a folder with, the window hears of it, whether
// there is no opener to ask (an empty PATH) or the opener finds no program.
#include "window/desktop_opener.hpp"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_directory.hpp"

namespace sorvanta {
namespace {

// Sets PATH for one test and puts it back.
class search_path {
public:
    explicit search_path(const std::string& path) : saved_(qgetenv("PATH")) {
        qputenv("PATH", QByteArray::fromStdString(path));
    }
    ~search_path() { qputenv("PATH", saved_); }
    search_path(const search_path&) = delete;
    search_path& operator=(const search_path&) = delete;

private:
    QByteArray saved_;
};

// An xdg-open that writes what it was asked to open into a file beside it and
// ends with the given status (3: no program found, as xdg-open says it).
void write_xdg_open(const testing::temporary_directory& folder, int exit_status) {
    const auto script = folder.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s' \"$1\" > '" << (folder.path() / "asked").string() << "'\n"
                          << "exit " << exit_status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

TEST(platform_desktop_opener, says_so_when_there_is_no_opener_to_ask) {
    const search_path empty("");
    testing::temporary_directory folder;
    QObject window;
    bool failed = false;
    platform_desktop_opener().open(QUrl::fromLocalFile(QString::fromStdString(folder.location())),
                                   &window, [&failed] { failed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&failed] { return failed; }, 10000));
}

TEST(platform_desktop_opener, hears_when_the_opener_finds_no_program) {
    testing::temporary_directory tools;
    write_xdg_open(tools, 3);
    const search_path only_tools(tools.path().string());
    testing::temporary_directory folder;
    const std::string list = folder.write_file("Document Request List.xlsx", "list").string();
    QObject window;
    bool failed = false;
    platform_desktop_opener().open(QUrl::fromLocalFile(QString::fromStdString(list)), &window,
                                   [&failed] { failed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&failed] { return failed; }, 10000));
    EXPECT_EQ(testing::read_file(tools.path() / "asked"), list);
}

}  // namespace
}  // namespace sorvanta
