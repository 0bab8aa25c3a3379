#pragma once
// The profile key of the fuzz target for profile files, kept beside the tool
// that writes its seeds (tools/profile_file_seeds.cpp), so that enciphered
// seeds decipher. A test key: the program itself has none built in.

#include "profiles/ProfileFile.h"

inline const G2::ProfileKey kProfileFuzzKey = {0x5A, 0x17, 0xC3, 0x08, 0x9E, 0x61, 0xF4, 0x2B};
