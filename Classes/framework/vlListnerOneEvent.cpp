// vlListnerOneEvent.cpp — equality and delivery order of subscription entries.
#include "framework/vlListnerOneEvent.h"

#include "framework/vlEventListener.h"  // getPriority

bool vlListnerOneEvent::operator==(const vlListnerOneEvent& other) const {
    return listener == other.listener && type == other.type;
}

bool vlListnerOneEvent::operator<(const vlListnerOneEvent& other) const {
    return listener->getPriority(type) < other.listener->getPriority(other.type);
}
