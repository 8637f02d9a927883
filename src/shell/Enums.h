#pragma once

#include <QString>

// Fixed tables of emulators, ROM types and magazines.
namespace Enums {

// Emulator codes: 1 Z80, 2 vbSpec, 3 Warajevo, 4 Real Spectrum, 5 ZX-32, 6 Speculator.
QString Emulator_Name(int code);
QString Emulator_Path_Column(int code);
int Emulator_Code_Of_Item(int item);

// ROM type codes: 1 SNA, 2 Z80, 3 TAP, 4 TZX.
QString ROM_Type_Name(int code);
QString ROM_Type_Default_Column(int code);
int ROM_Type_Code(const QString& name);

// Magazine numbers: 1 Crash, 2 Sinclair User, 3 Your Spectrum, 4 Your Sinclair.
QString Magazine_Issue_Table(int magazine);
QString Magazine_Issue_Column(int magazine);
QString Magazine_Code_Column(int magazine);

} // namespace Enums
