// Links the whole game with the engine's core alone (tests/layers/CMakeLists.txt): it builds
// only while no game code calls a platform backend, which is the host's to choose. It runs
// nothing.
int main() { return 0; }
