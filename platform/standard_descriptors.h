// The standard descriptors 0, 1 and 2 of a program that was started with
// some of them closed (`prog <&- 2>&-`). The next file the program opens
// would take the lowest free number, and Qt's event descriptor or a file
// being written would then be stdin or stderr: an error message written to
// stderr would land in a map file. Each closed one is opened on /dev/null
// instead, so that the program's files get numbers of their own and what is
// written to a closed stream goes nowhere.
#pragma once

namespace torvane::platform {

// Opens /dev/null on each of descriptors 0 to 2 that is closed. Call it first
// thing in main(), before anything opens a file. When /dev/null cannot be
// opened, the program ends at once with status 1 (it has no safe place for a
// message).
void openClosedStandardDescriptors();

}  // namespace torvane::platform
