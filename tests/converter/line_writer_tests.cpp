/*
 * Drives LineWriter through scripted texts, print-zone jumps and line ends, and compares the
 * recorded console output and the writer's final column. The expected values show 1-based columns,
 * 14-column zones and an 80-column line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/line_writer.h"
#include "tests/support/recorded_console.h"

using converter::LineWriter;

namespace {

// One step of a script for the writer: a text, the next print zone, or a line end.
struct Op {
    enum Kind { Text, Zone, End } kind;
    std::string text;
};

Op text(std::string t) { return {Op::Text, std::move(t)}; }
const Op zone{Op::Zone, ""};
const Op end{Op::End, ""};

TEST(LineWriter, PrintZonesAndLineFit) {
    const std::string title(30, 'T');
    const std::string name24 = "C:\\MORVEL\\DT\\AREANAM.HDR";
    const std::string name25 = "C:\\MORVEL\\DAT\\AREANAM.HDR";
    // The first two cases depend on these lengths, so a changed name fails here rather than in a
    // confusing comparison.
    ASSERT_EQ(name24.size(), 24u);
    ASSERT_EQ(name25.size(), 25u);
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::string expected;
        // This is the writer's column after the last step. A line filled exactly to column 80
        // returns it to 1 without writing a line end.
        int column;
    };
    const Case cases[] = {
        {"progress line, 24-character name stays on the line",
         {text("Converting: "), text(title), zone, text(name24), end},
         "Converting: " + title + std::string(14, ' ') + name24 + "\r\n", 1},
        {"progress line, 25-character name goes to the next line",
         {text("Converting: "), text(title), zone, text(name25), end},
         "Converting: " + title + std::string(14, ' ') + "\r\n" + name25 + "\r\n", 1},
        {"zone from column 1 is a full zone", {zone, text("x")}, std::string(14, ' ') + "x", 16},
        {"zone from column 2", {text("a"), zone}, "a" + std::string(13, ' '), 15},
        {"zone from the last zone start ends the line", {text(std::string(70, 'a')), zone},
         std::string(70, 'a') + "\r\n", 1},
        {"text that fills the line exactly", {text(std::string(79, 'a')), text("b")}, std::string(79, 'a') + "b", 1},
        {"text one longer than the columns left", {text(std::string(79, 'a')), text("bc")},
         std::string(79, 'a') + "\r\nbc", 3},
        {"long text at column 1 is written as it is and runs on",
         {text(std::string(90, 'a')), text(std::string(70, 'b'))},
         std::string(90, 'a') + std::string(70, 'b'), 1},
        {"empty line", {end, text("x"), end}, "\r\nx\r\n", 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own console and writer, so every script starts at column 1.
        RecordedConsole console;
        LineWriter out(console);
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case Op::Text: out.text(op.text); break;
            case Op::Zone: out.nextZone(); break;
            case Op::End: out.endLine(); break;
            }
        }
        EXPECT_EQ(console.output, c.expected) << c.name;
        EXPECT_EQ(out.column(), c.column) << c.name;
    }
}

}  // namespace
