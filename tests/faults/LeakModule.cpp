// A module that leak_probe loads while it runs: the one block it is given is held by its global alone.

namespace {
void* volatile kept = nullptr;
}

extern "C" void quarnel_keep(void* block) { kept = block; }
