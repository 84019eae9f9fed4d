// DictionaryFromFile.h — reads a property-list file found through the search paths.
//
// Descriptions, localisation tables and screens' files are all bare names; this resolves
// the name and reads the file into a dictionary the caller can keep (retain) or let go.
// Depends on eng/Value.h (eng/PropertyList.h in the .cpp).
#pragma once

#include <string>

#include "eng/Value.h"

/// The dictionary of the property list `fileName` (autoreleased); empty when the file is
/// missing or malformed (the engine logs why).
eng::Dictionary* DictionaryFromFile(const std::string& fileName);
