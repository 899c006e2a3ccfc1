#include "converter/driver.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/error_report.h"
#include "converter/header_file.h"
#include "converter/line_writer.h"
#include "converter/records.h"
#include "platform/dos/short_name.h"

namespace converter {
namespace {

using platform::DosServices;
using platform::FileHandle;

constexpr std::string_view ConfigFileName = "MORVEL.CFG";
constexpr std::string_view AreaListName = "MORVEL.ARE";

void writeConfigRecord(DosServices& dos, FileHandle file, const ConfigRecord& config) {
    must(dos.writeAt(file, 0, config.bytes.data(), ConfigRecordLength), Step::WriteConfig);
    must(dos.closeFile(file), Step::CloseConfig);
}

void showUpdatedConfig(LineWriter& out, const ConfigRecord& config) {
    out.line(config.text(VersionTextField));
    out.line(config.text(LongTextField));
    out.endLine();
    out.line("Converting Morvel mail databases to v1.90 format");
    out.endLine();
}

void areaPass(DosServices& dos, LineWriter& out, std::string_view dataPath, const std::string& areaListName) {
    FileHandle areaList = must(dos.openFile(areaListName), Step::OpenAreaList);
    std::uint32_t count = recordCount(must(dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    // The header files converted so far, by base name upper-cased as DOS
    // compares names: a second pass over one of them would take its new
    // records for old ones and delete the backup of the first.
    std::vector<std::string> converted;
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area = readRecord<AreaRecord>(dos, areaList, i, Step::ReadArea);
        std::string_view baseName = baseNameOf(area);
        std::string key = platform::dos::upperCased(baseName);
        if (std::ranges::find(converted, key) != converted.end()) {
            writeAreaLine(out, "Already converted: ", area, areaFileName(dataPath, baseName, HeaderExtension));
            continue;
        }
        convertHeaderFile(dos, out, dataPath, area);
        converted.push_back(std::move(key));
    }
    dos.closeAll();
}

void showClosingLines(LineWriter& out) {
    out.endLine();
    out.line("From and To fields have been lengthed from 25 to 50 characters.");
    out.endLine();
    out.line("Finished!");
    out.endLine();
    out.line("You can now run Morvel v1.9?.");
}

// The three normal ends return; a failed step leaves by RunFailure.
void convert(DosServices& dos, LineWriter& out) {
    if (!dos.fileExists(ConfigFileName)) {
        out.text(ConfigFileName);
        out.line(" not found");
        return;
    }
    FileHandle configFile = must(dos.openFile(ConfigFileName), Step::OpenConfig);
    // Held from before the guard is read to the end of the run: a second run
    // started meanwhile is refused here instead of passing the guard too.
    must(dos.lockFile(configFile), Step::OpenConfig);
    ConfigRecord config = readRecord<ConfigRecord>(dos, configFile, 1, Step::ReadConfig);
    if (isConverted(config)) {
        out.line("Delete this utility, it can only be used once!");
        dos.closeAll();
        return;
    }
    // Stamped before the first area is touched: an interrupted run is never
    // resumed, since a second pass over a header file would take its new
    // records for old ones.
    updateConfigRecord(config);
    writeConfigRecord(dos, configFile, config);
    showUpdatedConfig(out, config);

    std::string dataPath(trimmed(config.text(DataPathField)));
    std::string areaListName = dataPath + std::string(AreaListName);
    out.text("Reading: ");
    out.line(areaListName);
    out.endLine();
    areaPass(dos, out, dataPath, areaListName);
    showClosingLines(out);
}

}  // namespace

int runConverter(DosServices& dos, platform::Console& console) {
    LineWriter out(console);
    try {
        convert(dos, out);
        return ExitNormal;
    } catch (const RunFailure& failure) {
        // Nothing is undone: every file stays as the failed step left it.
        dos.closeAll();
        writeErrorReport(console, failure);
        return ExitAfterReport;
    }
}

}  // namespace converter
