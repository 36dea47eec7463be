// The numbered objects of a PDF file, written with a cross-reference
// table: what the fixture builders assemble their files from.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvanta::fixtures {

// Collects numbered objects and writes them with a cross-reference table.
class pdf_writer {
public:
    int reserve() {
        objects_.emplace_back();
        return static_cast<int>(objects_.size());
    }
    void set(int number, std::string body) { objects_[number - 1] = std::move(body); }
    int add(std::string body) {
        const int number = reserve();
        set(number, std::move(body));
        return number;
    }
    int add_stream(const std::string& dictionary_entries, const std::string& data) {
        return add("<< " + dictionary_entries + " /Length " + std::to_string(data.size()) +
                   " >>\nstream\n" + data + "\nendstream");
    }

    std::string finish(int catalog) const {
        std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::size_t> offsets;
        for (std::size_t index = 0; index < objects_.size(); ++index) {
            offsets.push_back(file.size());
            file += std::to_string(index + 1) + " 0 obj\n" + objects_[index] + "\nendobj\n";
        }
        const std::size_t table = file.size();
        file += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t offset : offsets) {
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            file += entry;
        }
        file += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " +
                reference(catalog) + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
        return file;
    }

    static std::string reference(int number) { return std::to_string(number) + " 0 R"; }

private:
    std::vector<std::string> objects_;
};

// Writes a PDF's bytes to path; throws std::runtime_error when it cannot.
inline void write_pdf_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write fixture " + path.string());
    }
}

}  // namespace sorvanta::fixtures
