#pragma once
// Diagnostic trace lines ("Heading=%lf\n", "Key: %s\n", ...). The core only
// formats them; where they go is decided by the program: the Qt program sends
// them to the "tylo.trace" logging category, the command-line tool nowhere.

using TraceSink = void (*)(const char* line);

// Installs the receiver of trace lines; nullptr switches tracing off.
void SetTraceSink(TraceSink sink);

// Formats in the C locale and hands the line to the sink, if any.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
