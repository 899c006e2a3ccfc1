/*
 * Runs runPickList against an in-memory screen and scripted keys and checks what it draws and
 * returns. Entries are laid down the list columns of a grid, one page of rows times columns at a
 * time, with one entry highlighted. Arrow keys move the highlight and scroll one list column at a
 * time; any other key ends the call with its code and the highlighted entry. PickListState keeps
 * the highlight and the page's first entry between calls, and a Resume start redraws from that
 * state rather than from the arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picker/pick_list.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scripted_keys.h"

using namespace picker;
using platform::Key;

namespace {

// Every cell of the page is drawn in Normal except the highlighted entry's cells, which are drawn
// in Highlight.
constexpr std::uint8_t Normal = 0x17;
constexpr std::uint8_t Highlight = 0x70;

// width is one entry's cell in columns, gap is the blank columns between list columns, and top and
// left give the screen row and column of the first cell.
struct Grid {
    int width, rows, columns, gap, top, left;
};
constexpr Grid PickerGrid{39, 23, 2, 1, 2, 1};  // the picker's own: 46 entries a page
// The second list column starts at left + width + gap = 3 + 6 + 2 = 11, and a page covers rows
// 4-6.
constexpr Grid SmallGrid{6, 3, 2, 2, 4, 3};     // 6 entries a page, a wider gap, shifted

// Entry k reads "e<k>" padded with dots, so that every cell tells which entry
// it belongs to and a misplaced or cut entry shows.
std::vector<std::string> makeEntries(int count, int width) {
    std::vector<std::string> entries;
    for (int k = 1; k <= count; ++k) {
        std::string text = "e" + std::to_string(k);
        text.resize(static_cast<std::size_t>(width), '.');
        entries.push_back(text);
    }
    return entries;
}

// Screen rows as they must read, entries given by number (0 for a blank grid
// position). The picker's grid has its list columns at screen columns 1-39
// and 41-79; the small one at 3-8 and 11-16. Columns between and after are
// never written, so they keep the blank screen's spaces.
std::string entryText(int k, int width) {
    std::string text = k == 0 ? std::string() : "e" + std::to_string(k);
    text.resize(static_cast<std::size_t>(width), k == 0 ? ' ' : '.');
    return text;
}
// 39 + 1 + 39 + 1 = 80 columns, with columns 40 and 80 left blank.
std::string pickerRow(int a, int b) { return entryText(a, 39) + " " + entryText(b, 39) + " "; }
std::string smallRow(int a, int b) {
    // Two blanks before column 3, two in the gap at columns 9-10 and 64 after column 16 make 80.
    return "  " + entryText(a, 6) + "  " + entryText(b, 6) + std::string(64, ' ');
}

struct Row {
    int row;
    std::string text;
};
// The first and the last row of a page.
std::vector<Row> pickerPage(int a, int b, int y, int z) { return {{2, pickerRow(a, b)}, {24, pickerRow(y, z)}}; }
std::vector<Row> smallPage(int a, int b, int y, int z) { return {{4, smallRow(a, b)}, {6, smallRow(y, z)}}; }
struct Spot {
    int row, column;
};

// The stated rows read as given; the one highlighted entry, and the cursor,
// are at `highlight`; every other cell of the page is in the normal colour.
void expectPage(const MemoryScreen& screen, const Grid& grid, const std::vector<Row>& rows, Spot highlight,
                const std::string& name) {
    for (const Row& r : rows) EXPECT_EQ(screen.rowText(r.row), r.text) << name << ", row " << r.row;
    EXPECT_EQ(screen.rowAttributes(highlight.row).substr(static_cast<std::size_t>(highlight.column - 1),
                                                         static_cast<std::size_t>(grid.width)),
              std::string(static_cast<std::size_t>(grid.width), static_cast<char>(Highlight)))
        << name;
    // Normal cells must number one page less the highlighted cell, for example 23 × 2 × 39 - 39 =
    // 1755 on the picker grid. So blank positions of a partly filled page are painted Normal too.
    long highlighted = 0, normal = 0;
    for (int row = 1; row <= platform::ScreenRows; ++row)
        for (char a : screen.rowAttributes(row)) {
            highlighted += a == static_cast<char>(Highlight);
            normal += a == static_cast<char>(Normal);
        }
    EXPECT_EQ(highlighted, grid.width) << name;
    EXPECT_EQ(normal, static_cast<long>(grid.rows) * grid.columns * grid.width - grid.width) << name;
    EXPECT_EQ(screen.cursorRow(), highlight.row) << name;
    EXPECT_EQ(screen.cursorColumn(), highlight.column) << name;
    // A window smaller than the screen is asked to show the whole entry.
    EXPECT_EQ(screen.focus().row, highlight.row) << name;
    EXPECT_EQ(screen.focus().column, highlight.column) << name;
    EXPECT_EQ(screen.focus().width, grid.width) << name;
}

void expectSameScreen(const MemoryScreen& actual, const MemoryScreen& expected, const std::string& name) {
    for (int row = 1; row <= platform::ScreenRows; ++row) {
        EXPECT_EQ(actual.rowText(row), expected.rowText(row)) << name << ", row " << row;
        EXPECT_EQ(actual.rowAttributes(row), expected.rowAttributes(row)) << name << ", row " << row;
    }
}

// PickGrid carries no cell width; the width field of Grid only shapes the test entries and the
// expected screen.
PickGrid pickGrid(const Grid& grid, std::uint8_t normal = Normal, std::uint8_t highlight = Highlight) {
    return {grid.rows, grid.columns, grid.gap, grid.top, grid.left, normal, highlight};
}

// highlighted is the initial entry for a Fresh start; a Resume start takes its page from state
// instead.
PickResult run(MemoryScreen& screen, ScriptedKeys& keys, PickListState& state, const std::vector<std::string>& entries,
               const Grid& grid, int highlighted, PickStart start = PickStart::Fresh) {
    return runPickList(screen, keys, state, start, pickGrid(grid), {entries, highlighted});
}

}  // namespace

TEST(PickList, FreshStartShowsThePageHoldingTheInitialEntry) {
    struct Case {
        const char* name;
        Grid grid;
        int count, initialIndex;
        int first;  // T expected
        std::vector<Row> rows;
        Spot highlight;
    } cases[] = {
        {"five entries, the last highlighted", PickerGrid, 5, 5, 1,
         {{2, pickerRow(1, 0)}, {6, pickerRow(5, 0)}, {7, pickerRow(0, 0)}, {24, pickerRow(0, 0)}}, {6, 1}},
        {"entry 50 of 100 is on the second page", PickerGrid, 100, 50, 47,
         {{2, pickerRow(47, 70)}, {24, pickerRow(69, 92)}}, {5, 1}},
        {"entry 46 is the last of page one", PickerGrid, 100, 46, 1, {{2, pickerRow(1, 24)}, {24, pickerRow(23, 46)}},
         {24, 41}},
        {"entry 47 starts page two", PickerGrid, 100, 47, 47, {{2, pickerRow(47, 70)}, {24, pickerRow(69, 92)}},
         {2, 1}},
        {"entry 1", PickerGrid, 100, 1, 1, {{2, pickerRow(1, 24)}, {24, pickerRow(23, 46)}}, {2, 1}},
        {"last page, partly blank", PickerGrid, 100, 100, 93,
         {{2, pickerRow(93, 0)}, {9, pickerRow(100, 0)}, {10, pickerRow(0, 0)}, {24, pickerRow(0, 0)}}, {9, 1}},
        {"small grid, third page", SmallGrid, 20, 14, 13,
         {{3, std::string(80, ' ')}, {4, smallRow(13, 16)}, {6, smallRow(15, 18)}, {7, std::string(80, ' ')}},
         {5, 3}},
    };
    for (const auto& c : cases) {
        const auto entries = makeEntries(c.count, c.grid.width);
        MemoryScreen screen;
        ScriptedKeys keys{pc_keys::Esc};
        PickListState state;
        const PickResult result = run(screen, keys, state, entries, c.grid, c.initialIndex);
        // On a fresh start T is one more than a multiple of rows × columns. Entry 50 lies on the
        // page from 47, three below its top, so it sits at row 5, column 1. Entry 46 is the page's
        // last cell, at the bottom of list column 2 (row 24, column 41). On the small grid, entry
        // 14 lies on the page from 13, at row 5.
        EXPECT_EQ(state.first, c.first) << c.name;
        EXPECT_EQ(result.choice, c.initialIndex) << c.name;
        expectPage(screen, c.grid, c.rows, c.highlight, c.name);
    }
}

TEST(PickList, PickerPageLayout) {
    // 100 entries from entry 50: entries 47-69 down list column 1 (screen
    // columns 1-39), 70-92 down list column 2 (41-79), rows 2-24.
    const auto entries = makeEntries(100, 39);
    MemoryScreen screen;
    ScriptedKeys keys{pc_keys::Esc};
    PickListState state;
    run(screen, keys, state, entries, PickerGrid, 50);
    const std::string blank(1, ' ');
    EXPECT_EQ(screen.rowText(2), entries[46] + blank + entries[69] + blank);
    EXPECT_EQ(screen.rowText(5), entries[49] + blank + entries[72] + blank);
    EXPECT_EQ(screen.rowText(24), entries[68] + blank + entries[91] + blank);
    // Columns 40 and 80 are never written, so they keep 0x07 from the blank screen; only entry
    // 50's 39 cells carry the highlight.
    EXPECT_EQ(screen.rowAttributes(5), std::string(39, '\x70') + '\x07' + std::string(39, '\x17') + '\x07');
    EXPECT_EQ(screen.rowAttributes(6), std::string(39, '\x17') + '\x07' + std::string(39, '\x17') + '\x07');
    EXPECT_EQ(screen.rowText(1), std::string(80, ' '));
    EXPECT_EQ(screen.rowText(25), std::string(80, ' '));
}

TEST(PickList, ArrowKeysMoveTheHighlightAndScrollByListColumns) {
    const Key Up = pc_keys::Up, Down = pc_keys::Down, Left = pc_keys::Left, Right = pc_keys::Right;
    struct Case {
        const char* name;
        Grid grid;
        int count, highlighted, first;  // N, and H and T before the keys
        std::vector<Key> keys;
        int endHighlighted, endFirst;  // H and T after
        int pagesDrawn;                // by the keys, not counting the page drawn on entry
        std::vector<Row> rows;         // of the page shown at the end
        Spot highlight;
    } cases[] = {
        {"Down off the page scrolls one column", PickerGrid, 100, 46, 1, {Down}, 47, 24, 1, pickerPage(24, 47, 46, 69),
         {2, 41}},
        {"Down within the page", PickerGrid, 100, 10, 1, {Down}, 11, 1, 1, pickerPage(1, 24, 23, 46), {12, 1}},
        {"Up off the page scrolls back", PickerGrid, 100, 24, 24, {Up}, 23, 1, 1, pickerPage(1, 24, 23, 46), {24, 1}},
        {"Down on the last entry draws nothing", PickerGrid, 5, 5, 1, {Down}, 5, 1, 0, pickerPage(1, 0, 0, 0),
         {6, 1}},
        {"Up on entry 1 draws nothing", PickerGrid, 5, 1, 1, {Up}, 1, 1, 0, pickerPage(1, 0, 0, 0), {2, 1}},
        {"Left in the first list column goes to entry 1", PickerGrid, 100, 20, 1, {Left}, 1, 1, 1,
         pickerPage(1, 24, 23, 46), {2, 1}},
        {"Left on entry 1 still draws", PickerGrid, 100, 1, 1, {Left}, 1, 1, 1, pickerPage(1, 24, 23, 46), {2, 1}},
        {"Left within the page", PickerGrid, 100, 70, 24, {Left}, 47, 24, 1, pickerPage(24, 47, 46, 69), {2, 41}},
        {"Left off the page scrolls back", PickerGrid, 100, 50, 47, {Left}, 27, 24, 1, pickerPage(24, 47, 46, 69),
         {5, 1}},
        {"Left from the first column of a later page", PickerGrid, 100, 30, 24, {Left}, 7, 1, 1,
         pickerPage(1, 24, 23, 46), {8, 1}},
        {"Right near the end clamps to the last entry", PickerGrid, 30, 10, 1, {Right}, 30, 1, 1,
         {{2, pickerRow(1, 24)}, {8, pickerRow(7, 30)}, {9, pickerRow(8, 0)}, {24, pickerRow(23, 0)}}, {8, 41}},
        {"Right clamped on a full page", PickerGrid, 46, 40, 1, {Right}, 46, 1, 1, pickerPage(1, 24, 23, 46),
         {24, 41}},
        {"Right off the page scrolls", PickerGrid, 100, 30, 1, {Right}, 53, 24, 1, pickerPage(24, 47, 46, 69),
         {8, 41}},
        {"Right on the last entry still draws", PickerGrid, 100, 100, 70, {Right}, 100, 70, 1,
         {{2, pickerRow(70, 93)}, {9, pickerRow(77, 100)}, {10, pickerRow(78, 0)}, {24, pickerRow(92, 0)}}, {9, 41}},
        {"small grid: down six, up four", SmallGrid, 10, 1, 1, {Down, Down, Down, Down, Down, Down, Up, Up, Up, Up},
         3, 1, 10, smallPage(1, 4, 3, 6), {6, 3}},
        {"small grid: right twice to a partly blank page", SmallGrid, 10, 6, 1, {Right, Right}, 10, 7, 2,
         smallPage(7, 10, 9, 0), {4, 11}},
        {"small grid: left three times back to entry 1", SmallGrid, 10, 10, 7, {Left, Left, Left}, 1, 1, 3,
         smallPage(1, 4, 3, 6), {4, 3}},
        {"small grid: refused moves between others", SmallGrid, 4, 4, 1, {Down, Up, Down, Down}, 4, 1, 2,
         smallPage(1, 4, 3, 0), {4, 11}},
    };
    // Down and Up step one entry; Left and Right step one list column of `rows` entries, clamped
    // to 1 and N. A move off the page shifts T by one list column. For example, Left from H = 50
    // with T = 47 gives 27, so T becomes 24. Right from 10 of 30 gives 33, clamped to 30, and Left
    // from 20 gives -3, clamped to 1. On the small grid, six Downs from 1 reach 7 with T = 4, and
    // four Ups reach 3 with T = 1.
    for (const auto& c : cases) {
        const auto entries = makeEntries(c.count, c.grid.width);
        MemoryScreen screen;
        PickListState state;
        ScriptedKeys first{pc_keys::Esc};
        // A first run with only Esc gives state a page, so the Resume run below does not start
        // afresh; its highlight and first entry are then set directly.
        run(screen, first, state, entries, c.grid, 1);
        // Put the highlight and the view where the case starts, as earlier keys would have.
        state.highlighted = c.highlighted;
        state.first = c.first;

        ScriptedKeys keys;
        for (Key key : c.keys) keys.push(key);
        keys.push(pc_keys::Esc);
        screen.clear();
        const long before = screen.cellsWritten();
        const PickResult result = run(screen, keys, state, entries, c.grid, 1, PickStart::Resume);

        EXPECT_EQ(state.highlighted, c.endHighlighted) << c.name;
        EXPECT_EQ(state.first, c.endFirst) << c.name;
        EXPECT_EQ(result.choice, c.endHighlighted) << c.name;
        EXPECT_EQ(result.key, KeyEsc) << c.name;
        // Each drawing writes the whole page, rows × columns × width cells, blanks included. The 1
        // is the page Resume draws on entry. A refused Down or Up draws nothing more, while Left
        // and Right always redraw.
        const long pageCells = static_cast<long>(c.grid.rows) * c.grid.columns * c.grid.width;
        EXPECT_EQ(screen.cellsWritten() - before, (1 + c.pagesDrawn) * pageCells) << c.name;
        expectPage(screen, c.grid, c.rows, c.highlight, c.name);
    }
}

TEST(PickList, OtherKeysReturnTheirCodeAndTheHighlightedEntry) {
    struct Case {
        const char* name;
        Key key;
        int code;
    } cases[] = {
        {"Enter", pc_keys::Enter, 13},
        {"Esc", pc_keys::Esc, 27},
        {"letter a", pc_keys::letter('a'), 97},
        {"Tab", {9, 15}, 9},
        {"Backspace", {8, 14}, 8},
        {"Ctrl+A", {1, 30}, 1},
        {"character above 127", {200, 0}, 200},
        {"PgDn", pc_keys::PgDn, -81},
        {"PgUp", pc_keys::PgUp, -73},
        {"Home", pc_keys::Home, -71},
        {"End", pc_keys::End, -79},
        {"Ins", pc_keys::Ins, -82},
        {"Del", pc_keys::Del, -83},
        {"F1", pc_keys::F1, -59},
        {"F10", {0, 68}, -68},
        {"F12", {0, 134}, -134},
        {"Alt+X", {0, 45}, -45},
        {"Ctrl+Break", pc_keys::CtrlBreak, 0},
    };
    // Down from 5 gives 6, and Right adds a list column of 23, so 29 is highlighted when the key
    // arrives. A key with a character returns that character's code read unsigned, so 200 stays
    // 200. A key with character 0 returns its scan code negated (F12's 134 gives -134), and
    // Ctrl+Break returns 0.
    for (const auto& c : cases) {
        const auto entries = makeEntries(100, 39);
        MemoryScreen screen;
        ScriptedKeys keys{pc_keys::Down, pc_keys::Right, c.key};
        PickListState state;
        const PickResult result = run(screen, keys, state, entries, PickerGrid, 5);
        EXPECT_EQ(result.key, c.code) << c.name;
        EXPECT_EQ(result.choice, 29) << c.name;
        // The key that ends the call is the last one scripted, so none is left unread.
        EXPECT_TRUE(keys.empty()) << c.name;
    }
}

// The caller is told the highlighted entry whenever the page is drawn (and
// only then: a refused move draws nothing), for what it shows beside it.
TEST(PickList, TellsTheCallerTheHighlightOnEachDrawing) {
    const auto entries = makeEntries(5, 39);
    MemoryScreen screen;
    PickListState state;
    std::vector<int> told;
    const HighlightShown shown = [&](int highlighted) { told.push_back(highlighted); };
    ScriptedKeys keys{pc_keys::Down, pc_keys::Down, pc_keys::Up, pc_keys::letter('a'), pc_keys::Left, pc_keys::Esc};
    EXPECT_EQ(runPickList(screen, keys, state, PickStart::Fresh, pickGrid(PickerGrid), {entries, 4}, shown).key, 'a');
    EXPECT_EQ(runPickList(screen, keys, state, PickStart::Resume, pickGrid(PickerGrid), {entries, 4}, shown).key, 27);
    // Fresh draws with 4, Down draws 5, the second Down is refused at entry 5, Up draws 4, and 'a'
    // ends the call. Resume then draws 4, and Left from 4 clamps to 1 and draws.
    EXPECT_EQ(told, (std::vector<int>{4, 5, 4, 4, 1}));
}

TEST(PickList, ResumeShowsTheSamePageWhateverTheArgumentsHold) {
    const auto entries = makeEntries(100, 39);
    MemoryScreen screen;
    PickListState state;
    ScriptedKeys keys{pc_keys::Right, pc_keys::Right, pc_keys::Down, pc_keys::PgDn};
    const PickResult paged = run(screen, keys, state, entries, PickerGrid, 50);
    ASSERT_EQ(paged.key, -81);
    ASSERT_EQ(paged.choice, 97);
    // Right takes 50 to 73, and Right again to 96, which is off the page 47-92, so T becomes 70.
    // Down gives 97, and PgDn ends the call.
    ASSERT_EQ(state.first, 70);
    const MemoryScreen shown = screen;

    struct Case {
        const char* name;
        PickGrid grid;
        int highlighted;
        std::vector<Key> keys;
        int choice;
        Spot highlight;
    } cases[] = {
        {"same arguments", pickGrid(PickerGrid), 50, {pc_keys::Esc}, 97, {6, 41}},
        {"other arguments", {5, 1, 7, 9, 11, 0x4F, 0x07}, 1, {pc_keys::letter('q')}, 97, {6, 41}},
        {"moves go on from where they were", pickGrid(SmallGrid), 1, {pc_keys::Up, pc_keys::Enter}, 96, {5, 41}},
    };
    const std::vector<Row> page{
        {2, pickerRow(70, 93)}, {9, pickerRow(77, 100)}, {10, pickerRow(78, 0)}, {24, pickerRow(92, 0)}};
    const auto otherEntries = makeEntries(3, 8);
    for (auto& c : cases) {
        // Each case resumes from a copy of the state saved after PgDn, so the cases do not affect
        // each other.
        PickListState resumed = state;
        screen.clear();
        ScriptedKeys more;
        for (Key key : c.keys) more.push(key);
        // On Resume the entries, highlight and grid in the arguments are ignored: the page still
        // shows entries 70-100 at 39 columns, with 97 at row 6, column 41 (97 - 70 = 27 = 23 + 4).
        // Up moves on to 96, one row higher.
        const PickResult result =
            runPickList(screen, more, resumed, PickStart::Resume, c.grid, {otherEntries, c.highlighted});
        EXPECT_EQ(result.choice, c.choice) << c.name;
        expectPage(screen, PickerGrid, page, c.highlight, c.name);
        // The full-screen comparison applies only to the cases where the highlight did not move.
        if (c.choice == 97) expectSameScreen(screen, shown, c.name);
    }
}

TEST(PickList, CallerMistakesAreContained) {
    // On the small grid entries 1-3 fill list column 1 and entry 4 starts column 2, so row 4 shows
    // e1 at column 3 and e4 at column 11.
    const std::string firstTwo = "  e1....  e4...." + std::string(64, ' ');
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        int initialIndex;
        PickStart start;
        std::vector<Key> keys;
        int choice;
        std::string row4;  // screen row 4 of the small grid: list columns at 3 and 11
    } cases[] = {
        {"initial entry below 1", makeEntries(4, 6), 0, PickStart::Fresh, {pc_keys::Esc}, 1, firstTwo},
        {"initial entry past the end", makeEntries(4, 6), 9, PickStart::Fresh, {pc_keys::Esc}, 4, firstTwo},
        {"a short entry is padded", {"e1....", "e2", "e3....."}, 1, PickStart::Fresh, {pc_keys::Down, pc_keys::Esc},
         2, "  e1...." + std::string(72, ' ')},
        {"a resume before any start starts afresh", makeEntries(4, 6), 2, PickStart::Resume, {pc_keys::Esc}, 2,
         firstTwo},
        {"no entries: nothing drawn, arrows ignored", {}, 1, PickStart::Fresh,
         {pc_keys::Down, pc_keys::Right, pc_keys::Left, pc_keys::Up, pc_keys::Enter}, 0, std::string(80, ' ')},
    };
    for (const auto& c : cases) {
        MemoryScreen screen;
        ScriptedKeys keys;
        for (Key key : c.keys) keys.push(key);
        PickListState state;
        const PickResult result = run(screen, keys, state, c.entries, SmallGrid, c.initialIndex, c.start);
        // Out-of-range initial entries clamp to 1 or N, and a Resume with no earlier start acts as
        // Fresh. With no entries nothing is drawn, arrows change nothing and Enter returns choice
        // 0.
        EXPECT_EQ(result.choice, c.choice) << c.name;
        EXPECT_EQ(screen.rowText(4), c.row4) << c.name;
        // Every case runs until its last key, the first one that is not an arrow.
        EXPECT_TRUE(keys.empty()) << c.name;
    }
    // The short entry's line: its two characters, then blanks in the highlight.
    MemoryScreen screen;
    ScriptedKeys keys{pc_keys::Down, pc_keys::Esc};
    PickListState state;
    const std::vector<std::string> entries{"e1....", "e2", "e3....."};
    run(screen, keys, state, entries, SmallGrid, 1);
    // The 2-character entry is padded with blanks to the 6-column cell, and the highlight covers
    // all 6 columns.
    EXPECT_EQ(screen.rowText(5).substr(2, 6), "e2    ");
    EXPECT_EQ(screen.rowAttributes(5).substr(2, 6), std::string(6, '\x70'));
    // The 7-character entry is cut to the 6-column cell.
    EXPECT_EQ(screen.rowText(6).substr(2, 6), "e3....");
}
