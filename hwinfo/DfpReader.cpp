#include "hwinfo/HWInfoEngine.h"

// Not implemented yet: reports that this reader found nothing.
int CHWInfoEngine::ReadIdentifyByDfp() { return 0; }
