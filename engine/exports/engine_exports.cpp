// C exports of the engine library. The bridge's contract is filled in by the engine's own code.
extern "C" __attribute__((visibility("default"))) const char* quvrel_engine_name() { return "quvrel_core"; }
