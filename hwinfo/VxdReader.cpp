#include "hwinfo/HWInfoEngine.h"

// Not implemented yet: reports that this reader found nothing.
int CHWInfoEngine::ReadIdentifyByVxd() { return 0; }
