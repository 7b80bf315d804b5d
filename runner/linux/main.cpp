#include "velu_engine.h"
int main() { return velu_engine_version() == 1 ? 0 : 1; }
