#pragma once

#include <array>
#include <memory>

// How a volume that ignores case tells names apart. Unicode's case folding where the
// volume is not known: it joins more names than any volume does. exFAT and NTFS upper-case
// each UTF-16 code unit on its own, one to one, by a table the volume carries (new
// volumes get the default ones), and keep apart what it does not join (µ and μ, the
// Kelvin sign and k); nothing beyond the basic plane has a case there.
class CaseFolding
{
public:
    using Table = std::array<char16_t, 0x10000>;

    // Unicode's folding.
    CaseFolding() = default;
    explicit CaseFolding(std::shared_ptr<const Table> table) : m_table(std::move(table)) {}
    static CaseFolding exfatDefault();
    static CaseFolding ntfsDefault();

    bool isUnicode() const { return !m_table; }
    char32_t fold(char32_t c) const;

    friend bool operator==(const CaseFolding &a, const CaseFolding &b);

private:
    std::shared_ptr<const Table> m_table;
};
