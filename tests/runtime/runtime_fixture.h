#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/runtime.h"
#include "tests/support/program_end.h"
#include "tests/support/typed_keys.h"

// A fresh PC in text mode and the runtime on it; keys come from a script.
struct PlatformTest : testing::Test {
    std::unique_ptr<Machine> owned = std::make_unique<Machine>();
    Machine& machine = *owned;
    Runtime runtime{machine};
    TypedKeyboard keyboard{machine, {}};

    void Script(std::vector<TypedKey> keys)
    {
        keyboard.keys = std::move(keys);
        TypeOnDemand(keyboard);
    }

    void StartInTextMode()
    {
        SetVideoMode(machine, kTextMode);
        StartUp(runtime);
    }

    // Runs a step of the program as its entry does: the exit code when the program ended in it.
    template <typename Step>
    std::optional<int> ExitCodeOf(Step step)
    {
        const std::optional<ProgramEnd> end = EndOf(step);
        return end ? std::optional<int>{FinishProgram(runtime, *end)} : std::nullopt;
    }

    // A row of the text screen as characters, without the blanks at its end.
    std::string Row(int row) const
    {
        std::string text;
        for (int column = 0; column < kTextColumns; ++column)
            text += static_cast<char>(ReadTextCell(machine, row, column).character);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

// Names parameterised cases after their name field.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& test)
{
    return test.param.name;
}
