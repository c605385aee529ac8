// Reads what the symbol tests need from a 64-bit little-endian ELF program: its dynamic and
// static symbols (name, value, binding, type), the shared libraries it needs, and the bytes at
// a virtual address. The program's own file is read, so the tests see what the linker made.
#pragma once

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zuro::testing {

struct ElfSymbol {
  std::string name;
  uint64_t value;
  uint64_t size;
  unsigned char binding;  // STB_*
  unsigned char type;     // STT_*
  uint16_t section;       // SHN_UNDEF for a reference
};

class ElfFile {
 public:
  // An empty file object (ok() false) when the file cannot be read or is not 64-bit ELF.
  explicit ElfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0 ||
        bytes_[EI_CLASS] != ELFCLASS64) {
      bytes_.clear();
      return;
    }
    const auto header = read<Elf64_Ehdr>(0);
    for (uint16_t i = 0; i < header.e_shnum; ++i)
      sections_.push_back(read<Elf64_Shdr>(header.e_shoff + uint64_t{i} * header.e_shentsize));
  }

  bool ok() const { return !sections_.empty(); }

  std::vector<ElfSymbol> dynamic_symbols() const { return symbols(SHT_DYNSYM); }
  std::vector<ElfSymbol> static_symbols() const { return symbols(SHT_SYMTAB); }

  std::vector<std::string> needed_libraries() const {
    std::vector<std::string> needed;
    for (const Elf64_Shdr& section : sections_) {
      if (section.sh_type != SHT_DYNAMIC) continue;
      const Elf64_Shdr& strings = sections_.at(section.sh_link);
      for (uint64_t at = section.sh_offset; at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
           at += sizeof(Elf64_Dyn)) {
        const auto entry = read<Elf64_Dyn>(at);
        if (entry.d_tag == DT_NEEDED) needed.push_back(text_at(strings.sh_offset + entry.d_un.d_val));
      }
    }
    return needed;
  }

  // The bytes of the file image at a virtual address (an initialised section), if any.
  std::optional<std::vector<uint8_t>> bytes_at(uint64_t address, uint64_t size) const {
    for (const Elf64_Shdr& section : sections_) {
      if (section.sh_type == SHT_NOBITS || section.sh_addr == 0) continue;
      if (address < section.sh_addr || address + size > section.sh_addr + section.sh_size) continue;
      const uint64_t at = section.sh_offset + (address - section.sh_addr);
      if (at + size > bytes_.size()) return std::nullopt;
      return std::vector<uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    return std::nullopt;
  }

 private:
  template <typename T>
  T read(uint64_t at) const {
    T value{};
    if (at + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + at, sizeof(T));
    return value;
  }
  std::string text_at(uint64_t at) const {
    std::string text;
    while (at < bytes_.size() && bytes_[at] != 0) text.push_back(static_cast<char>(bytes_[at++]));
    return text;
  }
  std::vector<ElfSymbol> symbols(uint32_t kind) const {
    std::vector<ElfSymbol> found;
    for (const Elf64_Shdr& section : sections_) {
      if (section.sh_type != kind || section.sh_entsize != sizeof(Elf64_Sym)) continue;
      const Elf64_Shdr& strings = sections_.at(section.sh_link);
      for (uint64_t at = section.sh_offset; at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
           at += sizeof(Elf64_Sym)) {
        const auto symbol = read<Elf64_Sym>(at);
        found.push_back({text_at(strings.sh_offset + symbol.st_name), symbol.st_value, symbol.st_size,
                         static_cast<unsigned char>(ELF64_ST_BIND(symbol.st_info)),
                         static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info)), symbol.st_shndx});
      }
    }
    return found;
  }

  std::vector<char> bytes_;
  std::vector<Elf64_Shdr> sections_;
};

}  // namespace zuro::testing
