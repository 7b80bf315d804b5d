#include "velu_engine.h"
int velu_engine_version(void) { return 1; }
