#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converter/conversion.h"
#include "converter/header_file.h"

// Where an area stands before its conversion, told from the progress record
// first and from what its files hold second, changing nothing: what the
// conversion does with it, or why it must not touch it. --resume shows this
// for every area before it changes anything; each area's conversion asks it
// again just before it acts.

namespace converter {

enum class AreaState {
    NotConverted,  // the old header file, perhaps beside leftovers that hold nothing of their own
    Converted,     // finished, by the progress record or as its files show
    Interrupted,   // a run stopped between the two renames: the work file takes the header file's name
    Stuck,         // no state a run leaves, or one that may hold the only copy: not to be touched
};

struct AreaSurvey {
    AreaState state = AreaState::NotConverted;
    std::string found;  // the area's files that are there, for the lines of --resume
    // Stuck: the stop a run makes there, why, and what the user may do.
    RunFailure stop = {platform::DosError::None, Step::CheckBaseName};
    std::string why = {};
    std::string remedy = {};
    // What the conversion does first.
    bool deleteWork = false;    // a leftover work file beside the old header file
    bool deleteBackup = false;  // a leftover backup whose records the header file holds
    bool noteDone = false;      // Converted: the progress record still says copied
    std::optional<platform::FileStamp> work = std::nullopt;  // Interrupted: the work file checked
};

AreaSurvey surveyArea(AreaPass& pass, std::string_view baseName);

}  // namespace converter
