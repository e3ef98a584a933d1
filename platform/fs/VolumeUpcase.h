#pragma once

#include "platform/fs/CaseFolding.h"

#include <memory>

// The up-case table a volume carries, read from the device (or image) open at fd: exFAT's
// from its root folder, NTFS's from its $UpCase file. Empty where it cannot be read or is
// not sound (a checksum that fails, a size that is not the table's).
std::shared_ptr<const CaseFolding::Table> readExfatUpcase(int fd);
std::shared_ptr<const CaseFolding::Table> readNtfsUpcase(int fd);
