#pragma once

// A table of a Markdown document, for the tests that hold a document's figures to the program's.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// A table row's cells, trimmed.
inline std::vector<std::string> MarkdownCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream{line};
    std::string cell;
    std::getline(stream, cell, '|');  // before the first bar
    while (std::getline(stream, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

// The body rows of the first table under the document's heading that starts with `heading`.
inline std::vector<std::vector<std::string>> MarkdownTable(const char* path, std::string_view heading)
{
    std::ifstream document{path};
    EXPECT_TRUE(document) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inSection = false;
    bool inTable = false;
    while (std::getline(document, line)) {
        if (line.starts_with("#")) {
            inSection = line.starts_with(heading);
        } else if (inSection && line.starts_with("|")) {
            if (inTable && !line.starts_with("|-"))
                rows.push_back(MarkdownCells(line));
            inTable = true;  // past the header row
        } else if (inTable) {
            break;
        }
    }
    return rows;
}
