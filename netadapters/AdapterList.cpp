#include "netadapters/AdapterList.h"

#include "framework/StringArray.h"

// Not implemented yet: reports an empty machine.
std::int32_t BuildAdapterList(CStringArray&) { return 0; }
