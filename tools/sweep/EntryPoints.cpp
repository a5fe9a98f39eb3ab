// Reads the dynamic symbol table of a 64-bit ELF shared library (see EntryPoints.h).
#include "EntryPoints.h"

#include <elf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Accepts a name such as SetThreadsMex, but not the bare suffix Mex. The casts matter because the
// character tests are undefined for negative char values.
bool IsEntryName(const char* name) {
    const std::size_t n = std::strlen(name);
    if (n <= 3 || std::strcmp(name + n - 3, "Mex") != 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;  // mangled names start with _Z
    return std::all_of(name, name + n, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A view of bytes [offset, offset + size) of the file, refused when it lies outside.
const char* Within(const std::string& file, std::uint64_t offset, std::uint64_t size) {
    // The size is compared with what remains after offset because offset + size could wrap: 16 +
    // (2^64 - 8) would come out as 8 and pass.
    if (offset > file.size() || size > file.size() - offset) throw std::runtime_error("Malformed ELF file");
    return file.data() + offset;
}

}  // namespace

std::vector<std::string> ExportedEntryPoints(const std::string& libraryPath) {
    std::ifstream in(libraryPath, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + libraryPath);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr eh;
    // Headers and symbols are copied out with memcpy, since positions in the file buffer need not
    // be aligned for these structs.
    std::memcpy(&eh, Within(file, 0, sizeof eh), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(libraryPath + " is not a 64-bit ELF file");
    if (eh.e_shentsize != sizeof(Elf64_Shdr)) throw std::runtime_error("Malformed ELF file");
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    // A file without section headers yields an empty list of names, not an error.
    if (!sections.empty())
        std::memcpy(sections.data(), Within(file, eh.e_shoff, sections.size() * sizeof(Elf64_Shdr)),
                    sections.size() * sizeof(Elf64_Shdr));
    std::vector<std::string> names;
    for (const Elf64_Shdr& s : sections) {
        // For a symbol table sh_link is the index of its string section, so it must be a valid
        // index before it is used.
        if (s.sh_type != SHT_DYNSYM || s.sh_entsize != sizeof(Elf64_Sym) || s.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strtab = sections[s.sh_link];
        const char* strings = Within(file, strtab.sh_offset, strtab.sh_size);
        // The division drops an incomplete last entry.
        const std::uint64_t count = s.sh_size / sizeof(Elf64_Sym);
        const char* table = Within(file, s.sh_offset, count * sizeof(Elf64_Sym));
        for (std::uint64_t i = 0; i < count; ++i) {
            Elf64_Sym sym;
            std::memcpy(&sym, table + i * sizeof(Elf64_Sym), sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined symbols are imports from other libraries.
            if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF ||
                (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name >= strtab.sh_size)
                continue;
            const char* name = strings + sym.st_name;
            // A name must end inside the string table, as IsEntryName runs strlen on it.
            if (std::memchr(name, '\0', strtab.sh_size - sym.st_name) == nullptr) continue;
            if (IsEntryName(name)) names.emplace_back(name);
        }
    }
    // unique removes neighbours only, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
