#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Game files and screens made by the tests: snapshots and tapes with a known screen.
namespace spectrum_test {

// A screen dump that no two seeds share: a different pattern of pixels and colours.
QByteArray patternScreen(int seed);
// A screen that looks like something: a framed title, a striped sky and a checked floor.
QByteArray pictureScreen();

bool writeFile(const QString& path, const QByteArray& bytes);

// A 48K .SNA of 49,179 bytes: its 27-byte header, then the 48K of RAM from 0x4000.
QByteArray sna48(const QByteArray& screen);

// A .TAP as the ROM saves one: a BASIC loader (header and data), then the header of a CODE
// file "SCREEN$" of 6912 bytes at 16384 and its data block.
QByteArray tapWithScreen(const QByteArray& screen);

// A TZX written by the library: a short standard block, a pure tone, then the screen in a
// turbo block (or a pure data block), each with its flag and checksum.
QByteArray tzxWithScreen(const QByteArray& screen, bool pureData);

// A 128K snapshot written by the library's own writer ("z80" or "szx"), bank 5 holding
// `bank5` and bank 7 `bank7`, with `port7ffd` as the last write to port 0x7FFD.
QByteArray snapshot128(const char* format, const QByteArray& bank5, const QByteArray& bank7,
                       quint8 port7ffd);

} // namespace spectrum_test
