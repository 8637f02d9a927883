#pragma once

#include <QString>

// What the Files tab and the launch need to know about each emulator and file type
// beyond the codes and columns in shell/Enums.
namespace emulators {

// The emulator code of a display name (exact match); 0 for any other text.
int emulatorCode(const QString& name);

// The program-file filter of an emulator, "Description|pattern|All files|*". Programs on
// this system carry no ".exe", so every filter also offers all files.
QString emulatorFilter(int code);

// One row of the "ROMS" frame: ROM type code row + 1.
struct RomRow {
    const char* column;    // Game column of the file path
    const char* filter;    // file dialog filter
    const char* extension; // what the chosen name must end with, upper case
    const char* dotName;   // ".SNA" etc., for the row's boxes
};
const RomRow& romRow(int row);

} // namespace emulators
