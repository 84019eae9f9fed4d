// Application.cpp — the one application object and its registration.
//
// The object registers itself when constructed (engineEntry() creates it) and deregisters
// when destroyed, so Application::instance() is null before engineEntry() and after the
// object is gone. Depends on: eng/Application.h, eng/Log.h.
#include "eng/Application.h"

#include "eng/Log.h"  // a second application object

namespace eng {

namespace {

Application*& currentApplication() {
    static Application* current = nullptr;
    return current;
}

}  // namespace

Application::Application() {
    Application*& current = currentApplication();
    // The newest object wins: a test may build several in turn, and a stale pointer to a
    // destroyed one would be worse than a replaced live one.
    if (current) log("Application: a second application object replaces the first");
    current = this;
}

Application::~Application() {
    Application*& current = currentApplication();
    if (current == this) current = nullptr;
}

Application* Application::instance() { return currentApplication(); }

}  // namespace eng
