#pragma once

// The up-case tables FAT's successors compare names by: each UTF-16 code unit mapped
// on its own, one to one, nothing beyond the basic plane. These are the tables a new
// volume gets (mkfs.exfat, mkntfs and Windows write the same ones).
char16_t exfatUpcase(char16_t c);
char16_t ntfsUpcase(char16_t c);
