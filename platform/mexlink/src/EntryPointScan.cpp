// EntryPointScan.cpp - whether a loaded library holds entry points: it exports at least
// one function whose name ends in "Mex" (the gateway naming every entry point follows)
// and that the loader resolves through the library's handle. The names come from the
// dynamic symbol table of the library's file, as the loader mapped it.
#include "Host.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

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

}  // namespace

bool ExportsEntryPoint(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return false;
  std::ifstream f(map->l_name, std::ios::binary);
  Elf64_Ehdr eh;
  if (!f || !ReadAt(f, 0, &eh, 1) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr))
    return false;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (sections.empty() || !ReadAt(f, eh.e_shoff, sections.data(), sections.size())) return false;
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_type != SHT_DYNSYM || s.sh_entsize != sizeof(Elf64_Sym) || s.sh_link >= sections.size())
      continue;
    const Elf64_Shdr& strtab = sections[s.sh_link];
    std::vector<Elf64_Sym> symbols(s.sh_size / sizeof(Elf64_Sym));
    std::vector<char> names(strtab.sh_size + 1, '\0');
    if (!ReadAt(f, s.sh_offset, symbols.data(), symbols.size()) ||
        !ReadAt(f, strtab.sh_offset, names.data(), strtab.sh_size))
      return false;
    for (const Elf64_Sym& sym : symbols) {
      const unsigned char bind = ELF64_ST_BIND(sym.st_info);
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF ||
          (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name >= strtab.sh_size)
        continue;
      const char* name = names.data() + sym.st_name;
      if (IsGatewayName(name, std::strlen(name)) && dlsym(handle, name) != nullptr) return true;
    }
  }
  return false;
}

}  // namespace host
