// golden-windows: regenerates the golden windows' table (tests/golden/windows.tsv) in place. Every key
// script in it is run by the straightforward reference counting on this computer's x87, and its row
// gets the number of pictures, the exit status and the SHA-256 of the window and of standard output;
// the window itself is stored beside the table, compressed (windows/NAME.gz), for the test's reports.
// Edit or add scripts in the table, then run `build/bin/golden-windows tests/golden/windows.tsv`.

#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>

#include "tests/support/golden_windows.h"
#include "tests/support/x87_extended.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: golden-windows TABLE\n";
        return 2;
    }
    const std::string path = argv[1];
    try {
        GoldenTable table = ReadGoldenTable(path);
        for (GoldenWindow& row : table.windows) {
            const auto start = std::chrono::steady_clock::now();
            const ScriptOutcome outcome = RunScript(row.keys, {.straightforwardCount = EscapeIterationsX87});
            row = RecordOutcome(row, outcome);
            WriteWindowDump(WindowDumpPath(path, row), outcome.window);
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            std::cerr << row.name << ": " << row.pictures << " pictures, exit " << row.exitStatus << " ("
                      << seconds.count() << " s)\n";
        }
        std::ofstream file{path, std::ios::trunc};
        file << FormatGoldenTable(table);
        file.close();
        if (!file)
            throw std::runtime_error{"cannot write " + path};
    } catch (const std::exception& error) {
        std::cerr << "golden-windows: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
