#pragma once

// tapevault-screen --serve: reads requests (ScreenProtocol.h) on standard input and answers
// each on standard output. Every file is read by a child process forked for it, with the
// request's limits on its address space and processor time and no core file, and killed when
// its time is up; whatever ends the child, the server answers and goes on. Starting the server
// once costs what starting the helper for each file did (the dynamic linker's work on the
// library and its dependencies); a fork of the started server costs a fraction of it.
//
// The server ends when its standard input closes, ending the reads still running.
namespace spectrum {

int serveScreens();

} // namespace spectrum
