#pragma once
// C interface of the engine; filled in by the engine layer.
#ifdef __cplusplus
extern "C" {
#endif
int velu_engine_version(void);
#ifdef __cplusplus
}
#endif
