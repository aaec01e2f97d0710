#pragma once

#include "KeyTriple.h"
#include "RunInterface.h"

#include <string>

// The full path of the file selected last, and of the file that the latest run writes.
extern std::string SourceFileName;
extern std::string TargetFileName;

// The overwrite run's scratch file, resolved against the current directory at the time of the run.
extern const char* const TemporaryFileName;

// Locks or unlocks sourceFileName with key in the given mode. Reports every outcome through ui and
// returns when the run is over, whatever happened.
void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui);
