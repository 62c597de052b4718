// The helper's music reader.
#include "app/propshelper/HelperKindModule.h"
#include "platform/props/TMusicPropertyProvider.h"

FOLIANT_HELPER_KIND_ENTRY { return new foliant::TMusicPropertyProvider(); }
