// DictionaryFromFile.cpp — property-list file → autoreleased dictionary.
#include "services/DictionaryFromFile.h"

#include "eng/PropertyList.h"

eng::Dictionary* DictionaryFromFile(const std::string& fileName) {
    // The reader finds the name itself, so a missing file is logged under the name asked for.
    return eng::Dictionary::create(eng::PropertyList::readDictionary(fileName));
}
