/*
 * Turns each failed step into the report line users see. Locations gives every Step a fixed
 * segment:offset pair, location formats it, and writeErrorReport prints it after the error text.
 * The table is indexed by the step's enum value, so its order must follow Step exactly; the
 * static_assert refuses a build where an entry is missing, extra or out of place.
 */
#include "converter/error_report.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <cstdio>

namespace converter {
namespace {

struct Location {
    Step step;
    std::uint16_t segment;  // 0001 the driver, 0002 the header file conversion
    std::uint16_t offset;
};

// Fixed for good: users quote these from the report, and the README lists them.
constexpr Location Locations[] = {
    {Step::OpenConfig, 0x0001, 0x0010},
    {Step::ReadConfig, 0x0001, 0x0020},
    {Step::WriteConfig, 0x0001, 0x0030},
    {Step::CloseConfig, 0x0001, 0x0040},
    {Step::OpenAreaList, 0x0001, 0x0050},
    {Step::AreaListLength, 0x0001, 0x0060},
    {Step::ReadArea, 0x0001, 0x0070},
    {Step::CheckBaseName, 0x0002, 0x0010},
    {Step::OpenHeader, 0x0002, 0x0020},
    {Step::HeaderLength, 0x0002, 0x0030},
    {Step::DeleteWork, 0x0002, 0x0040},
    {Step::DeleteBackup, 0x0002, 0x0050},
    {Step::CreateWork, 0x0002, 0x0060},
    {Step::ReadOldRecord, 0x0002, 0x0070},
    {Step::WriteNewRecord, 0x0002, 0x0080},
    {Step::CloseHeader, 0x0002, 0x0090},
    {Step::CloseWork, 0x0002, 0x00A0},
    {Step::RenameHeaderToBackup, 0x0002, 0x00B0},
    {Step::RenameWorkToHeader, 0x0002, 0x00C0},
    {Step::LockAreaList, 0x0001, 0x0080},
    {Step::KeepBackup, 0x0002, 0x00D0},
    {Step::ReadBackup, 0x0002, 0x00E0},
    {Step::HeaderChanged, 0x0002, 0x00F0},
    {Step::TakeRunLock, 0x0001, 0x0090},
    {Step::WriteProgress, 0x0001, 0x00A0},
    {Step::ReadProgress, 0x0001, 0x00B0},
    {Step::EndRun, 0x0001, 0x00C0},
    {Step::KeepLeftover, 0x0002, 0x0100},
};

// Entry i must be step i, and there must be exactly Step::Count entries; a step added to the enum
// without its entry fails the build.
constexpr bool oneEntryPerStepInOrder() {
    for (std::size_t i = 0; i < std::size(Locations); ++i)
        if (Locations[i].step != static_cast<Step>(i)) return false;
    return std::size(Locations) == static_cast<std::size_t>(Step::Count);
}
static_assert(oneEntryPerStepInOrder());

}  // namespace

std::string location(Step step) {
    const Location& entry = Locations[static_cast<std::size_t>(step)];
    char text[10];
    // Four upper-case hex digits each: Step::HeaderLength gives "0002:0030", nine characters plus
    // the terminator that text leaves room for.
    std::snprintf(text, sizeof text, "%04X:%04X", entry.segment, entry.offset);
    return text;
}

void writeErrorReport(platform::Console& console, const RunFailure& failure) {
    console.endLine();
    console.write(platform::errorText(failure.error));
    console.write(" in module MVCVT190 at address ");
    console.write(location(failure.step));
    console.endLine();
}

}  // namespace converter
