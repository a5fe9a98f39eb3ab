// The entry points a library exports: the defined global functions of its dynamic
// symbol table whose plain (unmangled) names end in "Mex", sorted by name. Read from
// the library file itself, so the list follows whatever the build exported.
#ifndef KRT_TOOLS_SWEEP_ENTRYPOINTS_H
#define KRT_TOOLS_SWEEP_ENTRYPOINTS_H

#include <string>
#include <vector>

// Throws std::runtime_error when the file cannot be read or is not a 64-bit ELF file.
std::vector<std::string> ExportedEntryPoints(const std::string& libraryPath);

#endif  // KRT_TOOLS_SWEEP_ENTRYPOINTS_H
