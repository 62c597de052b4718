// The helper's pictures reader.
#include "app/propshelper/HelperKindModule.h"
#include "platform/props/TPicturePropertyProvider.h"

FOLIANT_HELPER_KIND_ENTRY { return new foliant::TPicturePropertyProvider(); }
