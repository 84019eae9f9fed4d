// vlUINodeFactory.cpp — the widget registry singleton.
#include "vlUINodeFactory.h"

vlUINodeFactory& vlUINodeFactory::instance() {
    static vlUINodeFactory factory;
    return factory;
}
