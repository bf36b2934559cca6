#pragma once

// Opens /dev/null on each of standard input, output and error that the tool was started without,
// the wrong way round (input for writing, output for reading): no file the tool opens can then
// take a standard descriptor's number (a trace written where the output goes), and output to a
// closed standard output still fails.
void OccupyClosedStandardDescriptors();
