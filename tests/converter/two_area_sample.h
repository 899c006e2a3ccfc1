#pragma once

#include <string>

#include "tests/converter/conversion_oracle.h"
#include "tests/support/installation_builder.h"

// A small installation of two areas, and what one uninterrupted run makes of
// its header files: the fixture of the never-twice and resume tests.
namespace sample {

inline const std::string Config =
    InstallationBuilder::configRecord("Morvel 1.80   ", "DATA\\", "Springfield Morvel BBS");
inline const std::string Areas =
    InstallationBuilder::areaRecord("General", "GENERAL") + InstallationBuilder::areaRecord("Local", "LOCAL");
inline const std::string General = InstallationBuilder::headerBytes(480, 1);  // 3 records
inline const std::string Local = InstallationBuilder::headerBytes(250, 2);    // 2 records, the last one short
inline const std::string NewGeneral = oracle::widened(General, 3);
inline const std::string NewLocal = oracle::widened(Local, 2);

}  // namespace sample
