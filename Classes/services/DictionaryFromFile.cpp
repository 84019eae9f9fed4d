// DictionaryFromFile.cpp — property-list file → autoreleased dictionary.
#include "services/DictionaryFromFile.h"

#include "eng/FileSystem.h"
#include "eng/PropertyList.h"

eng::Dictionary* DictionaryFromFile(const std::string& fileName) {
    std::string path = eng::FileSystem::instance().fullPathFor(fileName);
    return eng::Dictionary::create(eng::PropertyList::readDictionary(path));
}
