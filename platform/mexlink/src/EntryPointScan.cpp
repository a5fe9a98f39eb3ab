// EntryPointScan.cpp - the entry points of a loaded library: the functions its own dynamic
// symbol table defines and exports whose names end in "Mex" (the gateway naming every
// entry point follows). The names come from the dynamic symbol table of the library's
// file, as the loader mapped it; each address is the one the loader gives for the name
// through the library's handle, kept only when it is that very symbol of this library (not
// a function of a library it depends on, which the handle reaches as well).
#include "Host.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace host {
namespace {

template <class T>
bool ReadAt(std::ifstream& f, std::uint64_t offset, T* out, std::size_t count) {
  f.seekg(static_cast<std::streamoff>(offset));
  f.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count * sizeof(T)));
  return static_cast<bool>(f);
}

bool IsGatewayName(const char* name, std::size_t length) {
  return length > 3 && std::memcmp(name + length - 3, "Mex", 3) == 0;
}

// A symbol another object may call: a defined function, global or weak, of default or
// protected visibility.
bool IsExportedFunction(const Elf64_Sym& sym) {
  const unsigned char bind = ELF64_ST_BIND(sym.st_info);
  const unsigned char visibility = ELF64_ST_VISIBILITY(sym.st_other);
  return ELF64_ST_TYPE(sym.st_info) == STT_FUNC && sym.st_shndx != SHN_UNDEF &&
         sym.st_value != 0 && (bind == STB_GLOBAL || bind == STB_WEAK) &&
         (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
}

}  // namespace

std::vector<EntryPoint> ScanEntryPoints(void* handle) {
  std::vector<EntryPoint> found;
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return found;
  std::ifstream f(map->l_name, std::ios::binary);
  Elf64_Ehdr eh;
  if (!f || !ReadAt(f, 0, &eh, 1) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr))
    return found;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (sections.empty() || !ReadAt(f, eh.e_shoff, sections.data(), sections.size())) return found;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_type != SHT_DYNSYM || s.sh_entsize != sizeof(Elf64_Sym) || s.sh_link >= sections.size())
      continue;
    const Elf64_Shdr& strtab = sections[s.sh_link];
    std::vector<Elf64_Sym> symbols(s.sh_size / sizeof(Elf64_Sym));
    std::vector<char> names(strtab.sh_size + 1, '\0');
    if (!ReadAt(f, s.sh_offset, symbols.data(), symbols.size()) ||
        !ReadAt(f, strtab.sh_offset, names.data(), strtab.sh_size))
      return {};
    for (const Elf64_Sym& sym : symbols) {
      if (!IsExportedFunction(sym) || sym.st_name >= strtab.sh_size) continue;
      const char* name = names.data() + sym.st_name;
      if (!IsGatewayName(name, std::strlen(name))) continue;
      // The loader's answer for the name must be this symbol of this library.
      void* address = dlsym(handle, name);
      if (address == nullptr ||
          reinterpret_cast<std::uintptr_t>(address) != map->l_addr + sym.st_value)
        continue;
      found.push_back(EntryPoint{name, reinterpret_cast<Gateway>(address)});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const EntryPoint& a, const EntryPoint& b) { return a.name < b.name; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const EntryPoint& a, const EntryPoint& b) { return a.name == b.name; }),
              found.end());
  return found;
}

}  // namespace host
