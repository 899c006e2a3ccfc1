#pragma once

#include <string>
#include <string_view>

#include "converter/conversion.h"
#include "converter/records.h"

// Where an area of a stamped installation stands, told from its files alone
// and changing none: what a resume will do with it, or why it cannot.

namespace converter {

enum class AreaState {
    NotConverted,  // the old header file, perhaps a leftover work file
    Converted,     // the backup's records converted begin the header file
    Interrupted,   // stopped between the two renames: backup and whole work file
    Stuck,         // no state a run leaves: finishing it would guess
};

struct AreaSurvey {
    AreaState state = AreaState::NotConverted;
    std::string why;    // for Stuck: what was found, in plain words
    std::string found;  // the area's files that are there, for Interrupted and Stuck
};

AreaSurvey surveyArea(Walk& walk, std::string_view dataPath, const AreaRecord& area);

}  // namespace converter
