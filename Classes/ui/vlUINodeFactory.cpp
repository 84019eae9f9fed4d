// vlUINodeFactory.cpp — the widget registry singleton.
#include "ui/vlUINodeFactory.h"

vlUINodeFactory& vlUINodeFactory::instance() {
    static vlUINodeFactory factory;
    return factory;
}
