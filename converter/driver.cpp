#include "converter/driver.h"

#include <string>
#include <string_view>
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

ConfigRecord readConfigRecord(DosServices& dos, FileHandle file) {
    ConfigRecord config;  // a shorter file leaves the rest zero
    must(dos.readAt(file, 0, config.bytes.data(), ConfigRecordLength), Step::ReadConfig);
    return config;
}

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

// The header files converted so far in this run, by base name upper-cased
// as DOS compares names: a second pass over one of them would take its new
// records for old ones and delete the backup of the first.
class ConvertedNames {
public:
    bool contains(std::string_view baseName) const {
        std::string key = platform::dos::upperCased(baseName);
        for (const std::string& name : names_)
            if (name == key) return true;
        return false;
    }
    void add(std::string_view baseName) { names_.push_back(platform::dos::upperCased(baseName)); }

private:
    std::vector<std::string> names_;
};

void areaPass(DosServices& dos, LineWriter& out, std::string_view dataPath, const std::string& areaListName) {
    FileHandle areaList = must(dos.openFile(areaListName), Step::OpenAreaList);
    std::uint32_t count = recordCount(must(dos.fileLength(areaList), Step::AreaListLength), AreaRecordLength);
    ConvertedNames converted;
    for (std::uint32_t i = 1; i <= count; ++i) {
        AreaRecord area;  // what lies past the end of the file reads as zero bytes
        must(dos.readAt(areaList, (i - 1) * std::uint32_t{AreaRecordLength}, area.bytes.data(), AreaRecordLength),
             Step::ReadArea);
        std::string_view baseName = baseNameOf(area);
        if (isPlainFileName(baseName) && converted.contains(baseName)) {
            writeAreaLine(out, "Already converted: ", area, areaFileName(dataPath, baseName, HeaderExtension));
            continue;
        }
        convertHeaderFile(dos, out, dataPath, area);
        converted.add(baseName);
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
    ConfigRecord config = readConfigRecord(dos, configFile);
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
