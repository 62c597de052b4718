// The helper's video reader.
#include "app/propshelper/HelperKindModule.h"
#include "platform/props/TVideoPropertyProvider.h"

FOLIANT_HELPER_KIND_ENTRY { return new foliant::TVideoPropertyProvider(); }
