// vlAnimatedObject.cpp — the parts every animated object shares: reading its description.
#include "facilities/vlAnimatedObject.h"

#include "eng/Value.h"
#include "services/DictionaryFromFile.h"

void vlAnimatedObject::animEnded(std::string) {}

void vlAnimatedObject::initAnim(std::string fileName, eng::Node* parent) {
    initAnimWithDictionary(DictionaryFromFile(fileName), parent);
}
